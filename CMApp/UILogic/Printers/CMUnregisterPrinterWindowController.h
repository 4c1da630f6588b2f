// The unregister sheet's answer: whether to go ahead and whether to keep the printer in the list.
// Every way out but Execute leaves `needRemove` NO.
#pragma once

#include <QObject>
#include <QString>

class CMUnregisterPrinterWindowController : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  QString windowTitle() const;
  QString unregisterPrinterDescription() const;
  QString keepPrinterListButtonTitle() const;
  QString executeButtonTitle() const;
  QString cancelButtonTitle() const;

  bool isKeepPrinterList() const { return m_isKeepPrinterList; }
  void setKeepPrinterList(bool on) { m_isKeepPrinterList = on; }
  bool needRemove() const { return m_needRemove; }

  void executeUnregister() {
    m_needRemove = true;
    emit closeRequested(1);
  }
  void cancelUnregister() { emit closeRequested(0); }

 signals:
  void closeRequested(int code);

 private:
  bool m_isKeepPrinterList = false;
  bool m_needRemove = false;
};
