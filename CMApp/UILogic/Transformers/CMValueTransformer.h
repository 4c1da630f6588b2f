// Named value transformers: the windows bind a control to a model value through the transformer
// registered under a name. A null QVariant in gives a null QVariant out unless a class says
// otherwise.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class CMValueTransformer {
 public:
  virtual ~CMValueTransformer() = default;
  virtual bool allowsReverseTransformation() const = 0;
  virtual QVariant transformedValue(const QVariant& value) const = 0;
  // Null for a transformer that has no reverse direction.
  virtual QVariant reverseTransformedValue(const QVariant&) const { return {}; }

  // The registry (main thread): one instance per name; a second registration replaces the first.
  static void setValueTransformer(std::unique_ptr<CMValueTransformer> transformer, const QString& name);
  // Null for a name nothing is registered under.
  static CMValueTransformer* valueTransformerForName(const QString& name);
};

// Registers "PaperSize", "Price", "PaperSizeType", "Recode", "Capacity", "PageCount" and
// "DecimalSeparator", and "BoolValueTransformer" (the application does it once at start-up).
void CMRegisterValueTransformers();
