// The benchmarks' ward: 20,000 bookings of one department (XNK) and 2,000 of another, and a data
// module connected to it over loopback as a workstation would be; and a ward of 500 beds with its board.
#pragma once

#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "common/gui/message_box_prompter.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <memory>

class BenchWard {
public:
    static BenchWard &instance();
    Tdata1 &data() { return *data_; }
    // The server's count of statements received so far (its Questions status).
    static quint64 serverQuestions();

private:
    BenchWard();
    QTemporaryDir folder_;
    std::unique_ptr<Tdata1> data_;
};

// 500 beds of the department BED in the benchmarks' ward (two of three occupied, the last one hidden)
// and a bed board over them that has shown them once, made on first use.
class BenchBeds {
public:
    static BenchBeds &instance();
    BedBoard &board() { return board_; }
    BedViewModel &items() { return items_; }

private:
    // The window as the bed board sees it, without one.
    class NoView : public BedBoardView {
    public:
        void setFreeBedCaptions(const FreeBedCaptions &) override {}
        int selectedBedRow() const override { return -1; }
        void selectBedRow(int) override {}
    };

    BenchBeds();
    MessageBoxPrompter prompter_;
    WardContext ward_;
    BedViewModel items_;
    NoView view_;
    BedBoard board_;
};
