/*
 * Keeps the lines in a string list model and turns Qt's selection and mouse events into the list's
 * own signals. Chosen() has two sources, a changed selection and a finished click, and
 * chosenSincePress_, cleared at each press, keeps one click from reporting twice. Each refill
 * resets the model, which drops the selection without emitting Chosen().
 */
#include "app/windows/widgets/ResultList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "app/windows/look/QtText.h"

namespace app::windows {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    void SetHeight(int height) { height_ = height; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

}  // namespace

ResultList::ResultList(QWidget* parent) : QListView(parent), model_(new QStringListModel(this)) {
    setModel(model_);
    // The model is set once, so its selection model stays this one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        chosenSincePress_ = true;
        emit Chosen();
    });
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (!chosenSincePress_) {
            emit Chosen();
        }
    });
    setItemDelegate(new FixedHeightDelegate(14, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ResultList::SetItemHeight(int pixels) {
    // The cast holds only while the delegate set in the constructor stays in place; another kind
    // of delegate must not be set on this list.
    static_cast<FixedHeightDelegate*>(itemDelegate())->SetHeight(pixels);
    // The uniform size is measured again from the first line.
    doItemsLayout();
}

void ResultList::SetLines(const std::vector<std::u16string>& lines) {
    model_->setStringList({});
    AppendLines(lines);
}

void ResultList::AppendLines(const std::vector<std::u16string>& lines) {
    // Returning here also keeps the selection, which setting the strings again would clear.
    if (lines.empty()) {
        return;
    }
    QStringList texts = model_->stringList();
    texts.reserve(texts.size() + static_cast<qsizetype>(lines.size()));
    for (const std::u16string& line : lines) {
        texts.push_back(ToQString(line));
    }
    model_->setStringList(texts);
}

void ResultList::Clear() {
    model_->setStringList({});
}

int ResultList::Count() const {
    return model_->rowCount();
}

std::u16string ResultList::Line(int row) const {
    // A row outside the list gives an invalid index, whose data is empty, so the result is an
    // empty string.
    return ToU16String(model_->index(row).data(Qt::DisplayRole).toString());
}

std::optional<int> ResultList::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.front().row();
}

void ResultList::SelectRow(int row) {
    // In single selection mode this selects the line as well, so a move to another line emits
    // Chosen() as a click would.
    setCurrentIndex(model_->index(row));
}

void ResultList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit EnterPressed();
        return;
    }
    // The list takes its first line as current when it gets the focus, but nothing is chosen
    // yet: the first arrow key chooses that line instead of passing over it.
    const QModelIndex current = currentIndex();
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (arrow && plain && current.isValid() && !SelectedRow()) {
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        event->accept();
    } else {
        QListView::keyPressEvent(event);
    }
}

void ResultList::mousePressEvent(QMouseEvent* event) {
    // Must come before the base class handles the press, since the selection can change in there
    // and set the flag.
    chosenSincePress_ = false;
    QListView::mousePressEvent(event);
}

void ResultList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked();
    }
}

}  // namespace app::windows
