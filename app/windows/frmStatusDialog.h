#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TfrmStatusDialog;
}

namespace app::windows {

// The progress window of the disc verification: a text and a percentage bar in a small,
// semi-transparent, always-on-top box without a frame at the bottom left of the work area.
class TfrmStatusDialog : public QWidget {
    Q_OBJECT

public:
    // The outer size: the client area of 312 x 61 with an inner border of 2.
    static constexpr int kOuterWidth = 316;
    static constexpr int kOuterHeight = 65;

    explicit TfrmStatusDialog(QWidget* parent = nullptr);
    ~TfrmStatusDialog() override;

    // The place in a work area (Windows edges: bottom = y + height) on `screen`, or 50, 50
    // without one.
    static QPoint PlaceFor(const std::optional<QRect>& workArea, const QRect& screen);

    // The verification thread's calls, run on the interface thread.
    void ShowStatus(const std::u16string& text, int progress);
    void HideStatusWindow();

    QString Hinweis() const;
    int Fortschritt() const;

signals:
    // After each ShowStatus: the percentage given and the one the meter shows.
    void StatusShown(const QString& text, int progress, int shown);

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmStatusDialog> ui_;
};

}  // namespace app::windows
