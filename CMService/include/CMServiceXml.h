// A settings parser of the suite for one step of the service, released when the step ends.
#pragma once

#include <memory>

#include "CCommonBNTUtility.h"
#include "CommonXmlPxd.h"

using XmlPxdPtr = std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)>;

// Null inside when no parser can be made.
inline XmlPxdPtr NewXmlPxd() {
  CCommonXmlPxd* xml = nullptr;
  CCommonBNTUtility::CreateXmlPxd(&xml);
  return XmlPxdPtr(xml, &CCommonBNTUtility::DeleteXmlPxd);
}
