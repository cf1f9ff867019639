#pragma once

#include <QListView>
#include <optional>
#include <string>
#include <vector>

class QStringListModel;

namespace app::windows {

// The list box of a result window: one line per entry, one line selectable, every line of the
// same fixed height. Lines are replaced in one go, so thousands of them fill without a repaint
// per line.
class ResultList : public QListView {
    Q_OBJECT

public:
    explicit ResultList(QWidget* parent = nullptr);

    void SetItemHeight(int pixels);
    void SetLines(const std::vector<std::u16string>& lines);
    void AppendLines(const std::vector<std::u16string>& lines);
    void Clear();

    int Count() const;
    std::u16string Line(int row) const;
    // The highlighted line, if any; the current line alone (a focus frame) is no selection.
    std::optional<int> SelectedRow() const;
    void SelectRow(int row);

signals:
    // The list box's click: the selection moved to another line (a click, a drag, the
    // keyboard), or a click on the line already selected; once for each.
    void Chosen();
    // A double click of the left button anywhere in the list, as the list box reports it.
    void DoubleClicked();
    // Enter in the list; the window does not see it.
    void EnterPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringListModel* model_;
    bool chosenSincePress_ = false;
};

}  // namespace app::windows
