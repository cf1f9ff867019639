/*
 * Builds a small disc with the objects a result window needs around it, and drives such windows in
 * tests. The constructor chains disc, file system, search data and launcher into one context,
 * which FulltextWindow and ThemeWindow hand to the windows they make; shell calls and printed
 * numbers end up in the fixture's own recorders. A modal window blocks its caller, so the modal
 * helpers work from a timer that fires inside the modal loop and has to be started before it.
 */
#include "ResultWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/ResultList.h"
#include "platform/Paths.h"

namespace tests {

std::vector<std::u16string> LinesOf(const app::windows::ResultList* list) {
    std::vector<std::u16string> lines;
    for (int row = 0; row < list->Count(); ++row) {
        lines.push_back(list->Line(row));
    }
    return lines;
}

namespace {

const tests::WidePairs kIndex = {
    {u"GOSPOD", u"0182 0012a"}, {u"GOSPODIN", u"0003"}, {u"LJUBAV", u"0182 0003"},
    {u"bog", u"0004"},          {u"BOŽJA", u"0182"},  // "bozja" finds it once the diacritics are
                                                      // folded
};
const tests::WidePairs kTitles = {
    {u"0003", u"Treća objava"},
    {u"0182", u"O ljubavi"},
};

// Theme records are lines of tab-separated key, title, description and numbers. The literal is
// broken before "e teme" because e is a hex digit and would otherwise be read as part of the \x87
// escape.
tests::DiscBuilder MakeDisc() {
    tests::DiscBuilder disc;
    disc.SearchData(kIndex, kTitles, {u"ILI"})
        .Page("0182", "O ljubavi", "<p>0182</p>")
        .Page("0003", "Treća objava", "<p>0003</p>")
        .Themes(
            "a1\tVJERA I LJUBAV\tOpis prve teme\t0182 0003\n"
            "b2\tMIR\tOpis druge teme\t0003\n"
            "c3\tLJUBAV BO\xC5\xBD"
            "JA\tOpis tre\xC4\x87"
            "e teme\t 0012a \n"
            "d4\tPrazna LJUBAV\tOpis bez objava\t\n");
    return disc;
}

}  // namespace

// Members are initialised in the order the header declares them, so disc_ must stay ahead of
// fileSystem_, and both ahead of data_ and launcher_. The default print callback captures this,
// which ties the context to this one fixture object.
WindowFixture::WindowFixture()
    : disc_(MakeDisc()),
      fileSystem_(disc_.Root()),
      sink_(std::make_shared<platform::MemorySink>()),
      channel_(sink_),
      data_(fileSystem_, channel_, loadFailures_),
      launcher_(shell, application, DiscRoot(), discInvalid),
      context_{data_, fileSystem_, launcher_,
               [this](std::u16string_view number) { printed.emplace_back(number); }} {}

std::string WindowFixture::DiscRoot() const {
    return platform::WithBackslash(platform::ProgramPath(disc_.Root()));
}

tests::ShellCall OpenCall(const std::string& discRoot, const std::string& folder,
                          const std::string& file) {
    // The folder is appended directly, so discRoot must already end in a backslash, as DiscRoot()
    // returns it.
    return {"open", file, discRoot + folder};
}

namespace {

// Polls for a modal widget from inside whatever modal loop is running.
void PollForModal(const std::function<bool(QWidget*)>& handle) {
    auto* timer = new QTimer(qApp);
    // 2000 ticks of 5 ms make the ten-second limit. The counter is shared because it must outlive
    // this function, which returns as soon as the timer runs.
    auto deadline = std::make_shared<int>(2000);
    QObject::connect(timer, &QTimer::timeout, [timer, handle, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal != nullptr && modal->isVisible() && handle(modal)) || --*deadline == 0) {
            timer->stop();
            // Deleted later, not at once, because this code runs inside the timer's own signal.
            timer->deleteLater();
        }
    });
    timer->start(5);
}

}  // namespace

std::vector<ShownBox> CloseMessageBoxesDuring(const std::function<void()>& act) {
    auto shown = std::make_shared<std::vector<ShownBox>>();
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Other modal windows are left alone and the timer keeps polling, so several boxes in a
        // row are handled.
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        ShownBox seen{box->windowTitle(), box->text(), box->icon(), box->parentWidget(), false};
        // Visibility is sampled while the box is still up; by the time the caller looks, the owner
        // may be hidden or gone.
        seen.ownerVisible = seen.owner != nullptr && seen.owner->isVisible();
        shown->push_back(seen);
        // Clicked last, since it ends the box whose details were just copied. The box must have an
        // OK button.
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(5);
    act();
    timer->stop();
    delete timer;
    return *shown;
}

// Returns at once, so call it before opening the modal window. If none appears, `inside` does not
// run and nothing fails here; the caller has to check a flag of its own.
void WhenModalShown(const std::function<void(QWidget*)>& inside) {
    PollForModal([inside](QWidget* modal) {
        inside(modal);
        return true;
    });
}

namespace {

// Where a list's line lies in its top-level window, for events sent to that window.
QPoint LineInWindow(QListView* list, int row) {
    // visualRect is relative to the viewport, hence the mapping from there and not from the list
    // itself.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    return list->viewport()->mapTo(list->window(), rect.center());
}

}  // namespace

std::unique_ptr<app::windows::TfrmSuchVolltext> FulltextWindow(
    WindowFixture& fixture, QWidget* owner, const std::u16string& query,
    const search::SearchOutcome& outcome) {
    auto window = std::make_unique<app::windows::TfrmSuchVolltext>(owner, fixture.Context());
    window->SetQueryText(query);
    window->FillResults(outcome.lines);
    return window;
}

std::unique_ptr<app::windows::TfrmSuchThemen> ThemeWindow(WindowFixture& fixture, QWidget* owner,
                                                          const std::u16string& query,
                                                          const search::SearchOutcome& outcome) {
    auto window = std::make_unique<app::windows::TfrmSuchThemen>(owner, fixture.Context());
    window->FillResults(outcome.themes);
    window->SetQueryText(query);
    return window;
}

void ExpectButtonsAsInForm(QWidget* window, const std::vector<FormButton>& buttons) {
    for (const FormButton& button : buttons) {
        auto* widget = Child<QPushButton>(window, button.name);
        // Ends this helper at the first missing button, but not the calling test.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), QString::fromStdU16String(button.text)) << button.name;
        EXPECT_EQ(widget->geometry(), button.geometry) << button.name;
        EXPECT_FALSE(widget->icon().pixmap(16, 16).isNull()) << button.name << " shows its picture";
    }
}

void ClickLine(QListView* list, int row) {
    // windowHandle() is null until the window has a native window, so show it first.
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, {}, LineInWindow(list, row));
}

void DoubleClickLine(QListView* list, int row) {
    // Through the window system's path: press, release and a second press that the
    // application turns into a double click.
    QTest::mouseDClick(list->window()->windowHandle(), Qt::LeftButton, {}, LineInWindow(list, row));
}

}  // namespace tests
