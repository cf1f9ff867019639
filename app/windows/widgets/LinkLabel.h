#pragma once

#include <QLabel>

namespace app::windows {

// A label styled as a link: a left click on it emits clicked(). Tab reaches it, and Enter then
// emits clicked() too; while it has the focus, a focus rectangle shows where the focus is.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace app::windows
