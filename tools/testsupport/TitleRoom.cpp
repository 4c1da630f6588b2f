/*
 * Compares the width, and for labels also the height, that each title needs with what its widget
 * offers, and collects a line for each one that falls short. CutTitles checks the window's own
 * title, then walks its child widgets and hands each to the check for its kind. Those checks work
 * out need and room from the font and the style, and Check alone decides and words the result.
 * Sizes are read as they stand, so the layout must be settled before the call.
 */
#include "TitleRoom.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>

namespace zarvet::test {
namespace {

// Gives for example "okButton QPushButton", so that a finding can be traced to its widget.
QString Where(const QWidget* widget) {
  const QString name = widget->objectName().isEmpty() ? QStringLiteral("(unnamed)") : widget->objectName();
  return QStringLiteral("%1 %2").arg(name, QString::fromLatin1(widget->metaObject()->className()));
}

// An exact fit passes: a need of 80 in a room of 80 adds nothing, while 81 adds a line.
void Check(QStringList* cut, const QString& where, const QString& text, int need, int room) {
  if (need > room) cut->append(QStringLiteral("%1 \"%2\" needs %3, has %4").arg(where, text).arg(need).arg(room));
}

// The widest line of a text shown with mnemonics.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
  // With this flag the ampersand that marks a mnemonic takes no width, so "&Open" measures like
  // "Open".
  return metrics.size(Qt::TextShowMnemonic, text).width();
}

// A window manager draws the title in bold, centred between its buttons: the room is what a
// title bar leaves between three buttons of its height on either side.
void CheckWindowTitle(QStringList* cut, const QWidget* window) {
  if (window->windowTitle().isEmpty()) return;
  QStyleOptionTitleBar option;
  option.initFrom(window);
  // With a title bar height of 24 and a margin of 9, each side loses 72 + 9 = 81, so a frame 400
  // wide leaves 238 for the title.
  const int buttons = 3 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
  const int margin = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, window);
  QFont bold = window->font();
  bold.setBold(true);
  const QString& title = window->windowTitle();
  Check(cut, Where(window) + " title", title, QFontMetrics(bold).horizontalAdvance(title),
        window->frameGeometry().width() - 2 * (buttons + margin));
}

void CheckButton(QStringList* cut, const QAbstractButton* button) {
  if (button->text().isEmpty()) return;
  const QFontMetrics metrics(button->font());
  const QStyle* style = button->style();
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  QSize contents(TextWidth(metrics, button->text()), metrics.height());
  // The icon takes its width plus a gap of 4 from the text: a 16 wide icon adds 20.
  if (!button->icon().isNull()) contents.rwidth() += button->iconSize().width() + 4;
  int need = 0;
  // For check boxes and radio buttons the style adds the indicator and its spacing to the
  // contents. Other buttons are summed up by hand below.
  if (qobject_cast<const QCheckBox*>(button)) {
    need = style->sizeFromContents(QStyle::CT_CheckBox, &option, contents, button).width();
  } else if (qobject_cast<const QRadioButton*>(button)) {
    need = style->sizeFromContents(QStyle::CT_RadioButton, &option, contents, button).width();
  } else if (qobject_cast<const QToolButton*>(button)) {
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    need = contents.width() + margin;
  } else {
    // The label is drawn inside the frame; the button's margins keep it off the frame.
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    // The frame counts on both sides, the margin once: a text of 50 with margin 6 and frame 2
    // needs 60.
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    need = contents.width() + margin + 2 * frame;
  }
  Check(cut, Where(button), button->text(), need, button->width());
}

void CheckLabel(QStringList* cut, const QLabel* label) {
  // Labels set to rich text and labels with a picture are left out, as plain font metrics cannot
  // measure them.
  if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) return;
  const QFontMetrics metrics(label->font());
  const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
  QString text = label->text();
  // Only a label with a buddy treats the ampersand as a mnemonic mark. The pattern drops an
  // ampersand that no other follows, so "&Name" becomes "Name" and "A && B" becomes "A & B".
  if (label->buddy()) text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  if (label->wordWrap()) {
    // The rectangle has the label's width and a practically unlimited height, so the result shows
    // how tall the wrapped text gets. Its width can still exceed the room when a single word is
    // too long to wrap.
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
    Check(cut, Where(label) + " height", text, needed.height(), room.height());
    Check(cut, Where(label), text, needed.width(), room.width());
    return;
  }
  // Line feeds in the text count here, so this is the widest line, and the height below covers all
  // lines.
  Check(cut, Where(label), text, metrics.size(0, text).width(), room.width());
  Check(cut, Where(label) + " height", text, metrics.size(0, text).height(), room.height());
}

void CheckTabs(QStringList* cut, const QTabBar* bar) {
  const QFontMetrics metrics(bar->font());
  for (int tab = 0; tab < bar->count(); ++tab) {
    if (!bar->isTabVisible(tab) || bar->tabText(tab).isEmpty()) continue;
    QStyleOptionTab option;
    option.initFrom(bar);
    option.text = bar->tabText(tab);
    option.shape = bar->shape();
    const QSize contents(TextWidth(metrics, bar->tabText(tab)), metrics.height());
    const int need = bar->style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, bar).width();
    // A tab 100 wide whose last 30 lie beyond the edge of the bar has a room of 70.
    const QRect rect = bar->tabRect(tab);
    // A tab scrolled out of the bar is cut too.
    const int room = rect.intersected(bar->rect()).width();
    Check(cut, Where(bar) + QStringLiteral(" tab %1").arg(tab), bar->tabText(tab), need, room);
  }
}

void CheckHeader(QStringList* cut, const QHeaderView* header) {
  if (header->orientation() != Qt::Horizontal || !header->model()) return;
  const QFontMetrics metrics(header->font());
  // Sections are logical indexes, so the reported column number stays the same when the user moves
  // columns.
  for (int section = 0; section < header->count(); ++section) {
    if (header->isSectionHidden(section)) continue;
    const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
    if (text.isEmpty()) continue;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = text;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.section = section;
    // The style works out the label area from this rectangle, so it must have the section's
    // present size.
    option.rect = QRect(0, 0, header->sectionSize(section), header->height());
    // The sort arrow takes space from the label, so it is set for the one section that shows it,
    // before the label area is asked for.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
      option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    // Named after the parent, so that the finding points to the view holding the header.
    Check(cut, Where(header->parentWidget() ? header->parentWidget() : header) +
                   QStringLiteral(" column %1").arg(section),
          text, metrics.horizontalAdvance(text), label.width());
  }
}

}  // namespace

QStringList CutTitles(const QWidget* window) {
  QStringList cut;
  CheckWindowTitle(&cut, window);
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if the window did, so the check also works on
    // a window not yet shown.
    if (widget->isWindow() || !widget->isVisibleTo(window)) continue;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) CheckButton(&cut, button);
    else if (const auto* label = qobject_cast<const QLabel*>(widget)) CheckLabel(&cut, label);
    else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) CheckTabs(&cut, bar);
    else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) CheckHeader(&cut, header);
    else if (const auto* box = qobject_cast<const QGroupBox*>(widget); box && !box->title().isEmpty()) {
      const QFontMetrics metrics(box->font());
      // One average character on each side is allowed for: a title of 60 with an average of 7
      // needs 74.
      Check(&cut, Where(box), box->title(), TextWidth(metrics, box->title()) + 2 * metrics.averageCharWidth(),
            box->width());
    }
  }
  return cut;
}

}  // namespace zarvet::test
