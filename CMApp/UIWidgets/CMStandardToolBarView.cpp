/*
 * Builds a row of text buttons from a local table. Clicks and hover hints are handled inside
 * CMToolbarButton, which gets the tag and the controller, so the view keeps no state of its own.
 */
#include "CMStandardToolBarView.h"

#include <QHBoxLayout>

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "CMToolbarButton.h"

CMStandardToolBarView::CMStandardToolBarView(CMAppMainWindowController& controller, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("CMStandardToolBarView"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  // The order here is the order on screen. The tag selects the command, the name is the object
  // name, and the key is looked up once, at construction.
  const struct {
    int tag;
    const char* name;
    const char* titleKey;
  } buttons[] = {
      {2011, "managePrinterButton", "POPUP1_ID_MENU_PRINTER_MAN"},
      {2023, "setUnitCostButton", "POPUP1_ID_MENU_COST_SETTING"},
      {2021, "aggregateCostButton", "POPUP1_ID_MENU_COST_TOTAL"},
      {406, "updateInformationButton", "POPUP1_ID_MENU_UPDATE"},
      {601, "showHelpPageButton", "ID_HELP"},
      {2022, "exportCostInformationButton", "POPUP1_ID_MENU_COST_EXPORT"},
  };
  for (const auto& b : buttons) {
    auto* button = new CMToolbarButton(b.tag, controller, this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(CMLocalizedString(b.titleKey));
    layout->addWidget(button);
  }
  // Takes up the spare width, so the buttons keep together at the leading edge.
  layout->addStretch(1);
}
