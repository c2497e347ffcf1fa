// Admission, discharge, cancel, bed order editor, move and booking figures on the demo ward: statements
// sent by the workstation and received by the server, and time, for one run of each workflow, once with
// the trail (trail:1) and once on a ward whose server lacks the czjl table (trail:0).
#include "admission/admission.h"
#include "admission/bed_editor.h"
#include "admission/cancel_admission.h"
#include "admission/discharge.h"
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "bench_main.h"
#include "bench_ward.h"
#include "booking/booking_list.h"
#include "common/clock.h"
#include "common/date_formats.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/trail_rows.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// One workstation of cardiology (XNK) on the demo ward as of 2026-12-31 09:30, with every workflow and
// the windows they open played without windows. reset() puts the ward back as the demo file has it.
class DemoWard : public AdmissionView, public BedEditorRunner {
public:
    static DemoWard &instance() {
        static DemoWard ward;
        return ward;
    }

    // With trail false the server lacks the trail table, as one set up before the trail existed.
    void reset(bool trail) {
        TestDatabase &db = TestDatabase::instance();
        // The table comes back on its own, so that the fresh ward empties the tables instead of loading
        // the schema again under this workstation's connections.
        db.run(QStringLiteral("USE jb;\n") + trailTableDefinition());
        db.freshWard(demoWardSql());
        if (!trail)
            db.run(QStringLiteral("DROP TABLE jb.czjl"));
        data->trail.detect(data->jb);
        if (data->trail.available() != trail)
            qFatal("the trail is %s", trail ? "missing" : "there");
        prompter.clear();
        recordDialog.user = {};
        search.user = {};
        editorUser = {};
        board.refreshBedView();
        bookings.applyFilter(BookingFilter::Normal);
    }
    void select(const QString &bed) {
        beds.selected = items.rowOfBed(bed);
        if (beds.selected < 0)
            qFatal("no bed %s in the demo ward's view", qPrintable(bed));
    }
    std::optional<BedItem> selectedItem() const { return items.item(beds.selected); }
    void currentBooking(const QString &name) {
        if (!bookings.bookings().locate(QStringLiteral("byxm"), name))
            qFatal("no booking of %s listed", qPrintable(name));
    }
    // The record dialog's user saves what it shows.
    void saveInRecordDialog() {
        recordDialog.user = [this](RecordEntry &entry) {
            const RecordEntry::Shown shown{
                data->grzl.text(QStringLiteral("byxm")),  data->grzl.text(QStringLiteral("byxb")),
                data->grzl.text(QStringLiteral("xrnb")),  data->grzl.text(QStringLiteral("bynl")),
                data->Ctemp.text(QStringLiteral("rysj")), data->grzl.text(QStringLiteral("byzwid")),
                data->grzl.text(QStringLiteral("ryzd")),  data->grzl.text(QStringLiteral("zyh")),
                data->grzl.text(QStringLiteral("id"))};
            if (!entry.btn2Click(shown))
                qFatal("the record dialog did not save");
        };
    }
    // Statements this workstation has sent on both its connections.
    quint64 statementsSent() const { return data->jb.statementsSent() + data->xytx.statementsSent(); }

    // AdmissionView: the bed tab is in front.
    bool bedTabShowing() const override { return true; }
    void showBedTab() override { board.refreshBedView(); }
    std::optional<QString> selectedBedName() const override {
        if (beds.selected < 0)
            return std::nullopt;
        return items.item(beds.selected).bedName();
    }
    // BedEditorRunner: the editor shows, then its user acts.
    void runBedEditor(BedEditor &editor, const QString &, bool) override {
        editor.FormShow();
        if (editorUser)
            editorUser(editor);
    }

private:
    FixedClock clock_;
    QTemporaryDir folder_;
    WardContext ward_;

public:
    ScriptedPrompter prompter;
    std::unique_ptr<Tdata1> data;
    BedViewModel items;
    RecordingBedView beds;
    BedBoard board;
    BookingList bookings;
    PlayedRecordDialog recordDialog;
    PlayedReturningSearch search;
    std::function<void(BedEditor &)> editorUser;
    AdmissionWorkflows admission;
    Discharge discharge;
    CancelAdmission cancel;
    BedEditing editing;

private:
    DemoWard()
        : clock_(QDateTime(QDate(2026, 12, 31), QTime(9, 30, 0))), ward_(cardiology()),
          data(connectedDataModule(programFolder())), board(*data, prompter, ward_, items, beds),
          bookings(*data, prompter, ward_), recordDialog(*data, prompter, ward_),
          search(*data, prompter, ward_, recordDialog),
          admission(*data, prompter, ward_, board, bookings, recordDialog, search, *this),
          discharge(*data, prompter, ward_, board), cancel(*data, prompter, board),
          editing(*data, prompter, ward_, board, items, beds, *this) {
        Clock::set(&clock_);
        dateformats::install();
        data->trail.setWorkstation(trailWorkstation());
    }
    // The CREATE TABLE of czjl in schema.sql.
    static QString trailTableDefinition() {
        static const QString definition = [] {
            const QString schema = readSourceFile(QStringLiteral("src/db/schema.sql"));
            const qsizetype start = schema.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS czjl"));
            if (start < 0)
                qFatal("schema.sql has no czjl");
            return schema.mid(start, schema.indexOf(QLatin1Char(';'), start) - start + 1);
        }();
        return definition;
    }
    static WardContext cardiology() {
        WardContext ward;
        ward.deptCode = QStringLiteral("XNK");
        ward.homeDeptCode = QStringLiteral("XNK");
        return ward;
    }
    // The demo ward loaded and a program folder pointing at it, before the data module reads it.
    QString programFolder() {
        TestDatabase &db = TestDatabase::instance();
        db.freshWard(demoWardSql());
        db.writeProgramFolder(folder_.path());
        return folder_.path();
    }
};

// What went wrong in a workflow that should have stored expected (empty: NULL) in the bed's field
// without a message; empty when nothing did.
QString workflowFault(const DemoWard &ward, const QString &bed, const QString &field,
                      const QString &expected) {
    for (const ScriptedPrompter::Call &call : ward.prompter.calls)
        if (call.kind == ScriptedPrompter::Call::Kind::Tell)
            return QStringLiteral("the workflow showed: ") + describe(call);
    if (ward.prompter.unansweredAsks || !ward.prompter.answers.isEmpty())
        return QStringLiteral("the workflow did not ask the one question scripted");
    const QVariant stored = TestDatabase::instance().scalar(
        QStringLiteral("SELECT %1 FROM jb.cwbh WHERE ksmpy = 'XNK' AND mc = ?").arg(field), {bed});
    if (stored.toString() != expected)
        return QStringLiteral("%1 of %2 is '%3' after the workflow, not '%4'")
            .arg(field, bed, stored.toString(), expected);
    return {};
}

// One workflow per iteration on the demo ward put back beforehand (with the trail table or without, as
// the benchmark's argument says; with it the workflow leaves trailRows rows), both outside the timed region:
// prepare selects and scripts the user, act is the workflow; the benchmark stops with an error when a
// run went otherwise (see workflowFault). Statements include each statement's preparation on first use.
void measureWorkflow(benchmark::State &state, const std::function<void(DemoWard &)> &prepare,
                     const std::function<void(DemoWard &)> &act, const QString &bed, const QString &field,
                     const QString &expected, int trailRows = 1) {
    DemoWard &ward = DemoWard::instance();
    const bool trail = state.range(0) != 0;
    quint64 statements = 0;
    quint64 questions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ward.reset(trail);
        prepare(ward);
        const quint64 sentBefore = ward.statementsSent();
        const quint64 questionsBefore = BenchWard::serverQuestions();
        state.ResumeTiming();

        act(ward);

        state.PauseTiming();
        statements += ward.statementsSent() - sentBefore;
        // Less the question that read the count.
        questions += BenchWard::serverQuestions() - questionsBefore - 1;
        QString fault = workflowFault(ward, bed, field, expected);
        if (fault.isEmpty() && trail && trailRowCount() != trailRows)
            fault =
                QStringLiteral("the workflow left %1 trail rows, not %2").arg(trailRowCount()).arg(trailRows);
        state.ResumeTiming();
        if (!fault.isEmpty()) {
            state.SkipWithError(fault.toUtf8().constData());
            break;
        }
    }
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
    state.counters["server_questions"] =
        benchmark::Counter(double(questions), benchmark::Counter::kAvgIterations);
}

// Double-click on the booking of 林小燕, who has no record: the question, a new record saved in the
// record dialog, the admission into the free civilian female bed 8床, her bookings removed.
void admitBookingWithNewRecord(benchmark::State &state) {
    measureWorkflow(
        state,
        [](DemoWard &ward) {
            ward.select(QStringLiteral("8床"));
            ward.currentBooking(QStringLiteral("林小燕"));
            ward.prompter.answer(true);
            ward.saveInRecordDialog();
        },
        [](DemoWard &ward) { ward.admission.DBGridEh2DblClick(); }, QStringLiteral("8床"),
        QStringLiteral("byxm"), QStringLiteral("林小燕"), 2); // the record saved, then the admission
}

// "既往入院": 张三's record picked in the search and admitted into the free civilian male bed 3床, the
// record dialog closed as it opened.
void admitReturningPatient(benchmark::State &state) {
    measureWorkflow(
        state,
        [](DemoWard &ward) {
            ward.select(QStringLiteral("3床"));
            ward.search.user = [&ward](ReturningSearch &search) {
                if (!ward.data->grzl.locate(QStringLiteral("byxm"), QStringLiteral("张三")) || !search.pick())
                    qFatal("张三 could not be picked in the search");
            };
        },
        [](DemoWard &ward) { ward.admission.Button2Click(); }, QStringLiteral("3床"), QStringLiteral("byxm"),
        QStringLiteral("张三"));
}

// "出院" on 1床 (马国栋): the question, the discharge row and the emptied bed.
void dischargeFromBedView(benchmark::State &state) {
    measureWorkflow(
        state,
        [](DemoWard &ward) {
            ward.select(QStringLiteral("1床"));
            ward.prompter.answer(true);
        },
        [](DemoWard &ward) { ward.discharge.BitBtn7Click(ward.selectedItem()); }, QStringLiteral("1床"),
        QStringLiteral("byxm"), QString());
}

// "取消入院" on 7床 (赵志刚, admitted yesterday): the question and the emptied bed.
void cancelFromBedView(benchmark::State &state) {
    measureWorkflow(
        state,
        [](DemoWard &ward) {
            ward.select(QStringLiteral("7床"));
            ward.prompter.answer(true);
        },
        [](DemoWard &ward) { ward.cancel.BitBtn6Click(ward.selectedItem()); }, QStringLiteral("7床"),
        QStringLiteral("byxm"), QString());
}

// Double-click on 1床, another attending doctor chosen, "保存", and the editor's closing sequence.
void saveInBedEditor(benchmark::State &state) {
    measureWorkflow(
        state,
        [](DemoWard &ward) {
            ward.select(QStringLiteral("1床"));
            ward.editorUser = [](BedEditor &editor) {
                editor.setValue(QStringLiteral("jgys"), QStringLiteral("陈建国"));
                if (!editor.Button9Click())
                    qFatal("the bed order editor did not save");
            };
        },
        [](DemoWard &ward) { ward.editing.ListView1DblClick(); }, QStringLiteral("1床"),
        QStringLiteral("jgys"), QStringLiteral("陈建国"));
}

// 马国栋 dragged from 1床 onto the free 3床.
void moveOntoAFreeBed(benchmark::State &state) {
    measureWorkflow(
        state, [](DemoWard &) {},
        [](DemoWard &ward) {
            ward.board.ListView1DragDrop(ward.items.rowOfBed(QStringLiteral("1床")),
                                         ward.items.rowOfBed(QStringLiteral("3床")));
        },
        QStringLiteral("3床"), QStringLiteral("byxm"), QStringLiteral("马国栋"));
}

// The first normal booking's contact person changed and "保存" (a single write of the booking).
void saveBooking(benchmark::State &state) {
    measureWorkflow(
        state,
        [](DemoWard &ward) {
            ward.bookings.bookings().setValue(QStringLiteral("yyry"), QStringLiteral("联系人"));
        },
        [](DemoWard &ward) {
            if (!ward.bookings.save())
                qFatal("the booking was not saved");
        },
        QStringLiteral("1床"), QStringLiteral("byxm"), QStringLiteral("马国栋"));
}

// Each iteration reloads the demo ward outside the timed region, so a fixed count keeps the run short.
// Each workflow runs with the trail and without it.
constexpr int workflowRuns = 50;
void withAndWithoutTrail(benchmark::internal::Benchmark *benchmark) {
    benchmark->ArgName("trail")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(workflowRuns);
}
BENCHMARK(admitBookingWithNewRecord)->Apply(withAndWithoutTrail);
BENCHMARK(admitReturningPatient)->Apply(withAndWithoutTrail);
BENCHMARK(dischargeFromBedView)->Apply(withAndWithoutTrail);
BENCHMARK(cancelFromBedView)->Apply(withAndWithoutTrail);
BENCHMARK(saveInBedEditor)->Apply(withAndWithoutTrail);
BENCHMARK(moveOntoAFreeBed)->Apply(withAndWithoutTrail);
BENCHMARK(saveBooking)->Apply(withAndWithoutTrail);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
