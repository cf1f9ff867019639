#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/core/DocumentLauncher.h"
#include "app/windows/results/ResultWindows.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/SearchData.h"
#include "search/SearchOutcome.h"
#include "support/SearchTestSupport.h"

class QListView;
class QWidget;

namespace app::windows {
class ResultList;
class TfrmSuchThemen;
class TfrmSuchVolltext;
}  // namespace app::windows

namespace tests {

inline QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// The lines of a result list, top to bottom.
std::vector<std::u16string> LinesOf(const app::windows::ResultList* list);

// The small disc of the window tests. Index words: GOSPOD (0182 0012a), GOSPODIN (0003),
// LJUBAV (0182 0003) and lower-case "bog". Titles for 0003 and 0182; 0012a has none. Pages for
// 0003 and 0182 only. Themes a1, b2, c3, d4 in key order; the titles of a1, c3 and d4 hold
// LJUBAV, d4's revelation list is empty.
class WindowFixture {
public:
    WindowFixture();

    std::filesystem::path Root() const { return disc_.Root(); }
    tests::DiscBuilder& Disc() { return disc_; }
    std::string DiscRoot() const;  // program form, with a trailing backslash

    app::windows::ResultWindowContext& Context() { return context_; }
    search::SearchData& Data() { return data_; }
    int LoadFailures() const { return loadFailures_.reports; }

    tests::RecordingShell shell;
    tests::RecordingApplication application;
    std::atomic<bool> discInvalid{false};
    std::vector<std::u16string> printed;  // the numbers handed to printRevelation

private:
    tests::DiscBuilder disc_;
    platform::DiscFileSystem fileSystem_;
    std::shared_ptr<platform::MemorySink> sink_;
    platform::DiagnosticChannel channel_;
    tests::CountingHandler loadFailures_;
    search::SearchData data_;
    app::DocumentLauncher launcher_;
    app::windows::ResultWindowContext context_;
};

// The shell call that opens a disc page, as the launcher makes it: the file in its folder.
tests::ShellCall OpenCall(const std::string& discRoot, const std::string& folder,
                          const std::string& file);

// A message box as the user saw it.
struct ShownBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QPointer<QWidget> owner;
    bool ownerVisible = false;
};

// Runs `act` while watching for a message box: each one that comes up modally is recorded and
// closed with its OK button. Returns the boxes shown.
std::vector<ShownBox> CloseMessageBoxesDuring(const std::function<void()>& act);

// Runs `inside` with the modal window once one is up, from within its modal loop; gives up
// after about ten seconds.
void WhenModalShown(const std::function<void(QWidget*)>& inside);

// The result windows as their commands leave them just before the modal loop: made with `owner`
// as owner, given the query as typed and filled with the search's outcome, each in its own order.
std::unique_ptr<app::windows::TfrmSuchVolltext> FulltextWindow(
    WindowFixture& fixture, QWidget* owner, const std::u16string& query,
    const search::SearchOutcome& outcome);
std::unique_ptr<app::windows::TfrmSuchThemen> ThemeWindow(WindowFixture& fixture, QWidget* owner,
                                                          const std::u16string& query,
                                                          const search::SearchOutcome& outcome);

// A window's child by its object name, as its form names it; fails the test without one.
template <class T>
T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A button of a result window's form: its caption and place. Each shows its caption and its
// command's picture there.
struct FormButton {
    const char* name;
    const std::u16string& text;
    QRect geometry;
};
void ExpectButtonsAsInForm(QWidget* window, const std::vector<FormButton>& buttons);

// Sends a real double click of the left button to the given line of a list.
void DoubleClickLine(QListView* list, int row);
void ClickLine(QListView* list, int row);

}  // namespace tests
