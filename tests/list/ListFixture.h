#pragma once

#include "list/ColumnDialog.h"
#include "list/ListWindow.h"
#include "tests/batch/BatchFixture.h"
#include "window/MessageBox.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace xjt::list::test {

using batch::test::BatchTest;
using batch::test::TestSite;
using namespace std::chrono_literals;

// Identifiers the demo site answers in each of its ways: rows, a notice with an offer, an ICCID.
inline const QStringList kDemoIdentifiers{
    QStringLiteral("013469002773804"), QStringLiteral("898600F7171271417515"),
    QStringLiteral("359000000000002"), QStringLiteral("8986011234567890123"),
    QStringLiteral("F2LQ8XJKGRY6"),    QStringLiteral("359000000000001"),
};

// `count` device identifiers of their own.
QStringList Devices(int count);
// Pages of its own, each `delay` late, so that a run is still going when it is killed. Each
// request gets its page by what it asks for: a killed window may leave a token request without
// its result request.
TestSite::Override SlowSite(std::chrono::milliseconds delay = 20ms);
// The journal lines of every run under `root`.
int JournalLinesUnder(const QString& root);
// A CSV table's records, field by field.
QList<QStringList> CsvRecords(QByteArray bytes);

// A list window shown offscreen against the test's site, its runs kept in the test's folder.
class ListTest : public BatchTest {
protected:
    void SetUp() override;
    // With `readTimeout`, the site's replies may keep silent that long at most, not 60 s. Every
    // window's model and filter are held to the item model rules (QAbstractItemModelTester).
    std::unique_ptr<ListWindow>
    MakeWindow(std::optional<std::chrono::milliseconds> readTimeout = {}) const;
    QString JournalRoot() const { return Path(QStringLiteral("runs")); }
    // Starts the run and waits for its end; false when it did not end within `limit`.
    static bool RunToEnd(ListWindow& window, std::chrono::milliseconds limit = 60s);
    // Runs the window's events until `done` holds; false when `limit` passed first.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s);
    static QStringList Column(const ListModel& model, int column);
    // The files of the run the window keeps (records.jsonl), as lines.
    static QList<QByteArray> JournalLines(const ListWindow& window);
};

// The window's OpenList and PasteList, returning once the list is read and in the table (or
// refused: its message box answered meanwhile by the caller's AnswerMessageBox); a read that
// takes longer than `limit` fails the test.
void OpenListNow(ListWindow& window, const QString& path, std::chrono::milliseconds limit = 20s);
void PasteListNow(ListWindow& window, const QString& text, std::chrono::milliseconds limit = 20s);

// Steps a test takes while a run goes on. The run's lookups keep the window's events going from
// inside the call that started it, so a test acts from those events: each step's action runs
// once its condition holds (polled every few milliseconds from whatever event loop runs), in
// order. Steps not taken by the time this goes out of scope fail the test.
class DuringRun {
public:
    using Condition = std::function<bool(std::chrono::milliseconds sinceLastStep)>;
    DuringRun();
    ~DuringRun();
    DuringRun& Then(Condition when, std::function<void()> action);
    DuringRun& Then(std::function<bool()> when, std::function<void()> action);
    bool Done() const { return next_ >= steps_.size(); }

private:
    struct Step {
        Condition when;
        std::function<void()> action;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QElapsedTimer sinceLast_;
    QTimer poll_;
    bool acting_ = false;
};

// Answers the column dialog once it shows, with column `column` (from 1); a dialog that never
// shows fails the test.
class AnswerColumnDialog {
public:
    explicit AnswerColumnDialog(int column, std::function<void(ColumnDialog&)> look = {});
    ~AnswerColumnDialog();

private:
    QTimer poll_;
    bool answered_ = false;
};

} // namespace xjt::list::test
