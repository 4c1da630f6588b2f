// The screenshot helper as a plug-in Qt loads into the application at its start, named by
// QT_QPA_GENERIC_PLUGINS=zarvetgrab; the PNG's path comes in ZARVET_DEMO_SCREENSHOT, its text
// dump's in ZARVET_DEMO_SCREENSHOT_TEXT. The application itself knows nothing of it.
#include <QGenericPlugin>

#include "MainWindowGrab.h"

class MainWindowGrabPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "zarvetgrab.json")
 public:
  QObject* create(const QString& key, const QString&) override {
    if (key.compare(QLatin1String("zarvetgrab"), Qt::CaseInsensitive) != 0) return nullptr;
    return new MainWindowGrab(qEnvironmentVariable("ZARVET_DEMO_SCREENSHOT"),
                              qEnvironmentVariable("ZARVET_DEMO_SCREENSHOT_TEXT"));
  }
};

#include "MainWindowGrabPlugin.moc"
