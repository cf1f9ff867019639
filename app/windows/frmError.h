#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmError;
}

namespace app {
class ProgramRun;
}

namespace app::windows {

// The damaged-disc window: shown once the disc has failed its verification. Its close box
// hides it; its buttons open the order form, start the Reader installer or end the program.
class TfrmError : public QWidget {
    Q_OBJECT

public:
    explicit TfrmError(app::ProgramRun& run, QWidget* parent = nullptr);
    ~TfrmError() override;

    // Shows the window as the active one, with the focus on btnClose, the first in its tab
    // order: the user answers it with Enter or Space at once.
    void ShowActive();

public slots:
    void btnCloseClick();
    void btnPrintClick();
    void btnAcrobatClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmError> ui_;
    app::ProgramRun& run_;
    bool showFocusOnActivation_ = false;
};

}  // namespace app::windows
