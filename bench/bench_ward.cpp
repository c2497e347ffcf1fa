// The benchmarks' ward.
#include "bench_ward.h"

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

quint64 BenchWard::serverQuestions() {
    return TestDatabase::instance()
        .admin()
        .query(QStringLiteral(
            "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'"))
        .rows[0][0]
        .toString()
        .toULongLong();
}
