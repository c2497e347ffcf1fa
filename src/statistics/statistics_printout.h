// The printout of the work statistics: the grid as a paged document with the title at the top of every
// page and the hospital, "Nerrow" and the page number at the bottom. Drawn on any paged device: the
// printer of the print preview, or a PDF file (tovanctl stats --pdf).
#pragma once

#include "statistics/work_statistics.h"

#include <QString>

class QPagedPaintDevice;

struct WorkStatisticsPrintout {
    QString title;    // workStatisticsTitle
    QString unitName; // the hospital, in the footer's centre
    WorkStatistics statistics;
};

// A4 portrait, margins in millimetres: the page a new printer or PDF writer starts with.
void setWorkStatisticsPage(QPagedPaintDevice &device);

// Draws the printout on device, starting on its current page; returns the number of pages.
int printWorkStatistics(QPagedPaintDevice &device, const WorkStatisticsPrintout &printout);
