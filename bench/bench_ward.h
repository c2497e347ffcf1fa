// The benchmarks' ward: 20,000 bookings of one department (XNK) and 2,000 of another, and a data
// module connected to it over loopback as a workstation would be.
#pragma once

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
