// Limits what a text field takes: an edit is refused when the text would be longer than
// maxLength characters. maxLength starts at 0 (every character refused) until the field's layout
// sets its own limit.
#pragma once

#include <QValidator>

class CMTextFiledFormatter : public QValidator {
  Q_OBJECT
 public:
  explicit CMTextFiledFormatter(QObject* parent = nullptr) : QValidator(parent) {}

  qsizetype maxLength() const { return m_maxLength; }
  void setMaxLength(qsizetype length) { m_maxLength = length; }

  State validate(QString& input, int& pos) const override;

 private:
  qsizetype m_maxLength = 0;
};
