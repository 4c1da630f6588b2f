/*
 * Keeps one process-wide map from names to transformers, fills it with the standard set and looks
 * instances up for the windows. Registration has to come before the first lookup of a name, since
 * a lookup never creates anything.
 */
#include "CMValueTransformer.h"

#include <QMap>

#include "BoolValueTransformer.h"
#include "CMDecimalSeparatorTransformer.h"
#include "CMDoubleStringTransformer.h"
#include "CMIntegerStringTransformer.h"
#include "CMPaperSizeTypeStringTransformer.h"
#include "CMRecodeStringTransformer.h"

namespace {

// A function-local static is built on first use, so registration does not depend on the order of
// static initialization.
QMap<QString, std::shared_ptr<CMValueTransformer>>& Registry() {
  static QMap<QString, std::shared_ptr<CMValueTransformer>> registry;
  return registry;
}

}  // namespace

void CMValueTransformer::setValueTransformer(std::unique_ptr<CMValueTransformer> transformer, const QString& name) {
  // QMap needs copyable values, so the unique_ptr becomes a shared_ptr. Replacing a name releases
  // the old instance.
  Registry().insert(name, std::shared_ptr<CMValueTransformer>(std::move(transformer)));
}

CMValueTransformer* CMValueTransformer::valueTransformerForName(const QString& name) {
  // The pointer returned stays owned by the registry, and a later registration under the same name
  // can leave it dangling.
  const auto it = Registry().constFind(name);
  return it == Registry().cend() ? nullptr : it->get();
}

void CMRegisterValueTransformers() {
  // "PaperSize" and "Price" get separate instances, so either can be replaced without touching the
  // other.
  CMValueTransformer::setValueTransformer(std::make_unique<CMDoubleStringTransformer>("##0.000", 1), "PaperSize");
  CMValueTransformer::setValueTransformer(std::make_unique<CMDoubleStringTransformer>("##0.000", 1), "Price");
  CMValueTransformer::setValueTransformer(std::make_unique<CMPaperSizeTypeStringTransformer>(), "PaperSizeType");
  CMValueTransformer::setValueTransformer(std::make_unique<CMRecodeStringTransformer>(), "Recode");
  CMValueTransformer::setValueTransformer(std::make_unique<CMIntegerStringTransformer>(), "Capacity");
  CMValueTransformer::setValueTransformer(std::make_unique<CMIntegerStringTransformer>(), "PageCount");
  CMValueTransformer::setValueTransformer(std::make_unique<CMDecimalSeparatorTransformer>(), "DecimalSeparator");
  CMValueTransformer::setValueTransformer(std::make_unique<BoolValueTransformer>(), "BoolValueTransformer");
}
