// The bed icons in words: what a bed's fields say (the tool tip under a bed's caption) and what each of
// the 33 icons stands for (the icon legend), both made of the same phrases.
#pragma once

#include "beds/bed_rules.h"

#include <QDate>
#include <QString>

class Dataset;

// The fields the words read: those of the icon rules, and the booked patient's category and day.
struct BedWordsFields {
    BedIconFields icon;
    QString yybynb; // booked patient's category
    QDate yysj;     // booked arrival day
};

// The fields of a visible row of a bed dataset.
BedWordsFields bedWordsFieldsAt(const Dataset &beds, int row);

// One or two short lines, joined by '\n': the bed and who lies in it (against the bed's category, with a
// planned discharge), then the patient booked next and for which day.
QString bedInWords(const BedWordsFields &bed);

// What the icon index stands for, one line; empty outside 0..32. Icons with the same picture have the
// same words.
QString bedIconWords(int index);
