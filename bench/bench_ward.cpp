// The benchmarks' ward.
#include "bench_ward.h"

// Fills the test database with generated bookings and beds for the benchmarks, on the first call
// of each instance(). The ward writes a program folder and opens the data module from it; the bed
// board is built over that data module, so asking for the beds first builds the ward as well.
// Benchmarks that use either object share its state until the process ends.
BenchWard &BenchWard::instance() {
    static BenchWard ward;
    return ward;
}

BenchWard::BenchWard() {
    TestDatabase &db = TestDatabase::instance();
    db.freshWard(QStringLiteral("INSERT INTO xytx.dw (dw_1) VALUES ('测试医院');"));
    // In a few large statements: 22 chunks of 1,000 rows, the last two of the other department.
    for (int chunk = 0; chunk < 22; ++chunk) {
        QString sql =
            QStringLiteral("INSERT INTO jb.rydj (yydj, byxm, byxb, byl, yybynb, sfhmd, ksmpy, djsj, yysj, "
                           "bydh1, djryxm) VALUES ");
        for (int i = 0; i < 1000; ++i) {
            // n runs on across the chunks and most columns derive from it: n = 35 gives yydj 3, a
            // man of 55, 部队 and sfhmd 1.
            const int n = chunk * 1000 + i;
            sql += QStringLiteral("%1('%2', '患者%3', '%4', %5, '%6', %7, '%8', '2026-12-01 08:00:00' + "
                                  "INTERVAL %3 MINUTE, "
                                  "'2026-12-02 08:00:00' + INTERVAL %3 MINUTE, '1380000%3', '孔琴')")
                       .arg(i ? QStringLiteral(",") : QString())
                       .arg(n % 3 + 1)
                       .arg(n)
                       .arg(n % 2 ? QStringLiteral("男") : QStringLiteral("女"))
                       .arg(20 + n % 70)
                       .arg(n % 5 ? QStringLiteral("地方") : QStringLiteral("部队"))
                       .arg(n % 7 == 0 ? 1 : 0)
                       .arg(chunk < 20 ? QStringLiteral("XNK") : QStringLiteral("GK"));
        }
        db.run(sql + QLatin1Char(';'));
    }
    db.writeProgramFolder(folder_.path());
    data_ = std::make_unique<Tdata1>(folder_.path());
    data_->DSServerModuleCreate();
    if (!data_->created())
        qFatal("%s", qPrintable(data_->creationError()));
}

// The count is server-wide and includes this query itself, so the difference of two readings holds
// one question of their own.
quint64 BenchWard::serverQuestions() {
    return TestDatabase::instance()
        .admin()
        .query(QStringLiteral(
            "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'"))
        .rows[0][0]
        .toString()
        .toULongLong();
}

BenchBeds &BenchBeds::instance() {
    static BenchBeds beds;
    return beds;
}

BenchBeds::BenchBeds() : board_(BenchWard::instance().data(), prompter_, ward_, items_, view_) {
    // The initialiser of board_ has completed the ward by now, so the ward's data module is
    // destroyed after the board.
    TestDatabase &db = TestDatabase::instance();
    db.run(QStringLiteral("DELETE FROM jb.cwbh"));
    QString sql =
        QStringLiteral("INSERT INTO jb.cwbh (ksmpy, mc, mmyid, bcnb, myidid, img, byxm, byxb, ksnb) VALUES ");
    const QString categories[] = {QStringLiteral("地方男床"), QStringLiteral("地方女床"),
                                  QStringLiteral("部队男床"), QStringLiteral("部队女床")};
    for (int n = 1; n <= 500; ++n) {
        // Bed 500 is occupied, as 500 % 3 is 2; bed 3 is free and gets NULL for byxm.
        const bool occupied = n % 3 != 0;
        sql += QStringLiteral("%1('BED', '%2床', %3, '%4', '双人间', 1, %5, '男', '地方')")
                   .arg(n > 1 ? QStringLiteral(",") : QString())
                   .arg(n)
                   .arg(n == 500 ? 9999 : n)
                   .arg(categories[n % 4])
                   .arg(occupied ? QStringLiteral("'患者%1'").arg(n) : QStringLiteral("NULL"));
    }
    db.run(sql + QLatin1Char(';'));
    // The board was given ward_, so the department has to be in it before the refresh.
    ward_.deptCode = QStringLiteral("BED");
    board_.refreshBedView();
}
