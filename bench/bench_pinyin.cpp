// Pinyin initials figures: characters per second over a million typical names of two to four
// characters, GBK-encoded beforehand, as the record save keys them and with whole syllables.
#include "bench_main.h"
#include "common/gbk.h"
#include "patients/pinyin.h"

#include <QCoreApplication>
#include <QVector>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// A million names in one GBK buffer, each at offsets[i]..offsets[i + 1].
struct Names {
    QByteArray bytes;
    QVector<qsizetype> offsets;
    // Counts characters, not bytes: a name of three adds 3 here and 6 to the buffer, as GBK takes
    // two bytes for each.
    qint64 characters = 0;
};

// Generates the names on the first call and hands out the same object afterwards. The benchmark
// calls it ahead of its timed loop, so neither generation nor encoding is measured.
const Names &names() {
    static const Names generated = [] {
        const QString surnames = QStringLiteral(
            "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁"
            "任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴"
            "莫孔向汤欧阳单查仇朴解");
        const QString given = QStringLiteral(
            "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文辉玲红梅鑫宇浩然子轩欣怡梓涵一诺依晨雨婷"
            "佳琪思远博晓东海燕志俊春秋玉珍凤云飞鹏亮成小长乐行女嘉琳诗慧颖琦");
        constexpr int count = 1000000;
        // The fixed seed repeats the same names from run to run. How the distributions map the
        // engine's numbers is up to the standard library, so another library may give other names.
        std::mt19937 random(20240101);
        // Both bounds of the distribution are inclusive, hence the size less one.
        std::uniform_int_distribution<qsizetype> surname(0, surnames.size() - 1);
        std::uniform_int_distribution<qsizetype> givenChar(0, given.size() - 1);
        std::uniform_int_distribution<int> givenLength(1, 3);
        Names result;
        result.offsets.reserve(count + 1);
        // The leading 0 spares the first name a special case: names of three and two characters
        // give the offsets 0, 6, 10.
        result.offsets.append(0);
        QString name;
        for (int i = 0; i < count; ++i) {
            name = surnames[surname(random)];
            for (int k = givenLength(random); k > 0; --k)
                name += given[givenChar(random)];
            result.characters += name.size();
            result.bytes += gbk::encode(name);
            result.offsets.append(result.bytes.size());
        }
        return result;
    }();
    return generated;
}

// Runs through all the names once per pass. The slices are views into the one buffer, so no name
// is copied before the call.
void pinyinInitialsOfNames(benchmark::State &state) {
    const Names &all = names();
    const int options = int(state.range(0));
    const QByteArrayView bytes(all.bytes);
    // There is one offset more than there are names.
    const qsizetype count = all.offsets.size() - 1;
    for (auto _ : state) {
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype begin = all.offsets[i];
            const QString initials =
                pinyinInitials(bytes.sliced(begin, all.offsets[i + 1] - begin), options, 255);
            benchmark::DoNotOptimize(initials.constData());
        }
    }
    // items_per_second: Chinese characters turned into initials per second.
    state.SetItemsProcessed(state.iterations() * all.characters);
    state.counters["names"] = double(count);
}
// Two cases, reported as options:2 and options:3.
BENCHMARK(pinyinInitialsOfNames)->ArgName("options")->Arg(2)->Arg(1 | 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
