// The full-text command for "IMA" on the full-size edition, from the command to the result
// window shown and painted (offscreen), first search included, against RunFulltextSearch alone
// in the same run. Every round starts with fresh search data, so both sides load the three
// files (from the page cache after the first round). Diagnostics go to a NullSink channel.
//
//   result_window_bench [rounds [picture.png]]   AUTORUN_BENCH_EDITION names the edition
//
// With a picture file, the last round's window is saved there as it was painted.
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchEditionRoot.h"
#include "app/core/ApplicationControl.h"
#include "app/core/DocumentLauncher.h"
#include "app/core/Shell.h"
#include "app/windows/AutorunApplication.h"
#include "app/windows/results/ResultWindows.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/FulltextSearch.h"
#include "search/SearchData.h"

namespace {

using Clock = std::chrono::steady_clock;

class IgnoreLoadFailure : public search::LoadFailureHandler {
public:
    void ReportLoadError() override { failed = true; }
    bool failed = false;
};

class NoShell : public app::Shell {
public:
    void Execute(std::string_view, std::string_view, std::string_view) override {}
};

class NoApplication : public app::ApplicationControl {
public:
    void Terminate() override {}
};

// Closes the result window once it has been painted, and notes when that was.
class ClosesWhenPainted : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !pending_) {
            auto* widget = qobject_cast<QWidget*>(object);
            auto* window = widget != nullptr ? qobject_cast<QDialog*>(widget->window()) : nullptr;
            if (window != nullptr && window->inherits("app::windows::TfrmSuchVolltext")) {
                pending_ = true;
                // Queued: the whole paint pass of the window ends first.
                QMetaObject::invokeMethod(
                    window,
                    [this, window] {
                        painted = Clock::now();
                        pending_ = false;
                        if (!picture.isEmpty()) {
                            window->grab().save(picture);
                        }
                        window->close();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
    Clock::time_point painted;
    QString picture;

private:
    bool pending_ = false;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The fastest round: what is left when the machine's other work did not get in the way.
double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    app::windows::AutorunApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::u16string query = u"IMA";

    const platform::DiscFileSystem disc(bench::BenchEditionRoot());
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    IgnoreLoadFailure loadFailure;
    NoShell shell;
    NoApplication noApplication;
    std::atomic<bool> discInvalid{false};
    const app::DocumentLauncher launcher(shell, noApplication, "", discInvalid);
    QWidget owner;
    ClosesWhenPainted closer;
    application.installEventFilter(&closer);

    std::vector<double> searchAlone, command, window;
    size_t lines = 0;
    const auto measureSearch = [&] {
        search::SearchData data(disc, channel, loadFailure);
        const auto start = Clock::now();
        const search::SearchOutcome outcome = search::RunFulltextSearch(data, query);
        searchAlone.push_back(Seconds(Clock::now() - start));
        lines = outcome.lines.size();
    };
    // One warm-up round of each, then the two sides take turns going first.
    for (int round = -1; round < rounds; ++round) {
        if (round == rounds - 1 && argc > 2) {
            closer.picture = QString::fromLocal8Bit(argv[2]);
        }
        if (round % 2 == 0) {
            measureSearch();
        }
        {
            search::SearchData data(disc, channel, loadFailure);
            const app::windows::ResultWindowContext context{data, disc, launcher,
                                                            [](std::u16string_view) {}};
            const auto start = Clock::now();
            const search::SearchOutcome outcome = search::RunFulltextSearch(data, query);
            const auto searched = Clock::now();
            if (outcome.kind != search::SearchOutcome::Kind::Results) {
                std::fprintf(stderr, "no results for IMA on %s\n",
                             bench::BenchEditionRoot().c_str());
                return 1;
            }
            app::windows::ShowFulltextResults(&owner, query, outcome, context);
            command.push_back(Seconds(closer.painted - start));
            window.push_back(Seconds(closer.painted - searched));
        }
        if (round % 2 != 0) {
            measureSearch();
        }
        if (round < 0) {
            searchAlone.clear();
            command.clear();
            window.clear();
        }
    }
    if (loadFailure.failed) {
        std::fprintf(stderr, "cannot load the search data of %s\n",
                     bench::BenchEditionRoot().c_str());
        return 1;
    }
    const double base = Median(searchAlone);
    std::printf("IMA: %zu lines, %d rounds (medians; fastest rounds in brackets)\n", lines, rounds);
    std::printf("  RunFulltextSearch alone (baseline)      %8.2f ms  [%8.2f ms]\n", base * 1e3,
                Fastest(searchAlone) * 1e3);
    std::printf(
        "  command to window shown and painted     %8.2f ms  [%8.2f ms]  ratio %.3f [%.3f] "
        "(goal <= 1.2)\n",
        Median(command) * 1e3, Fastest(command) * 1e3, Median(command) / base,
        Fastest(command) / Fastest(searchAlone));
    std::printf(
        "  of that, the window after the search    %8.2f ms  [%8.2f ms]  ratio %.3f [%.3f]\n",
        Median(window) * 1e3, Fastest(window) * 1e3, Median(window) / base,
        Fastest(window) / Fastest(searchAlone));
    return 0;
}
