/*
 * Shows four pieces of the controller's state in a row of labels. The controller sends one changed
 * signal without details, and Refresh() answers by reading everything again, so no label can lag
 * behind the others. The view only reads from the controller and never writes to it.
 */
#include "CMStatusBarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "CMStatusBarViewController.h"

CMStatusBarView::CMStatusBarView(CMStatusBarViewController& controller, QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_featureDescription(new QLabel(this)),
      m_selectedJobs(new QLabel(this)),
      m_latestUpdateTime(new QLabel(this)),
      m_error(new QLabel(this)) {
  setObjectName(QStringLiteral("CMStatusBarView"));
  m_featureDescription->setObjectName(QStringLiteral("featureDescription"));
  m_selectedJobs->setObjectName(QStringLiteral("selectedJobs"));
  m_latestUpdateTime->setObjectName(QStringLiteral("latestUpdateTime"));
  m_error->setObjectName(QStringLiteral("errorImage"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 0, 6, 0);
  // The stretch gives the hint all spare width and pushes the other labels to the far end.
  layout->addWidget(m_featureDescription, 1);
  layout->addWidget(m_selectedJobs);
  layout->addWidget(m_latestUpdateTime);
  layout->addWidget(m_error);
  // The picture is set once; Refresh() merely shows or hides the label.
  m_error->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  connect(&controller, &CMStatusBarViewController::changed, this, [this] { Refresh(); });
  // Fills the labels at the start, without waiting for the first change.
  Refresh();
}

void CMStatusBarView::Refresh() {
  m_featureDescription->setText(m_controller.featureDescription());
  m_selectedJobs->setText(m_controller.selectedJobs());
  m_latestUpdateTime->setText(m_controller.latestUpdateTime());
  m_error->setVisible(m_controller.showsError());
  // Without a tooltip from the controller, the null string removes the former one.
  m_error->setToolTip(m_controller.errorImageToolTip().value_or(QString()));
}
