// Owner of one command spec and the parameter records in it, and the conversion of node_t trees
// into the transport's key-value records.
#pragma once

#include "VeruduTransport.h"
#include "node_t.h"

class cmdspec_autoptr {
 public:
  cmdspec_autoptr();
  // Cleans every parameter record and frees the parameter array (calloc'd, as setParamSet makes
  // it). The application data block is only borrowed and stays with its owner.
  virtual ~cmdspec_autoptr();
  cmdspec_autoptr(const cmdspec_autoptr&) = delete;
  cmdspec_autoptr& operator=(const cmdspec_autoptr&) = delete;

  // The spec, to be filled.
  virtual _tagCmdSpec* subst();
  operator const _tagCmdSpec*() const { return &m_spec; }

 private:
  _tagCmdSpec m_spec;
};

// Fills the record from the node (zeroed blocks, duplicated texts); null on failure, the record
// then cleaned. Free with cleanup_XmlElemKeyValue.
_tagXmlElemKeyValue* XmlElemKeyValue_from(const node_t& node, _tagXmlElemKeyValue* record);
// Frees the texts, children and attributes of one record (not the record) and clears it.
void cleanup_XmlElemKeyValue(_tagXmlElemKeyValue* record);
// True for the parameters whose text is sent as CDATA.
bool needCDATA(const char* name);
