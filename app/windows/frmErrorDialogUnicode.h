#pragma once

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class TfrmErrorDialogUnicode;
}

namespace app::windows {

// The modal text dialog: a text, a caption and one button that closes it.
class TfrmErrorDialogUnicode : public QDialog {
    Q_OBJECT

public:
    explicit TfrmErrorDialogUnicode(QWidget* parent = nullptr);
    ~TfrmErrorDialogUnicode() override;

    // The text and the button show every UTF-16 character; the caption goes through the
    // system code page.
    void SetTexts(const std::u16string& text, const std::u16string& caption,
                  const std::u16string& buttonText);

    QString Text() const;
    QString ButtonText() const;

public slots:
    // Published for the form; no control names it.
    void btnCloseClick();

private:
    std::unique_ptr<Ui::TfrmErrorDialogUnicode> ui_;
};

}  // namespace app::windows
