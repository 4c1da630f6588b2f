// Conversions between the model's messages and the transport's command trees, shared by the
// model transport and the printer simulator.
#pragma once

#include "PrinterModel.h"
#include "VeruduTransport.h"

namespace printer_model {

Message FromSpec(const _tagCmdSpec& spec);
// Fills `out` (zeroed by the caller) with malloc'd copies; free with zephwire::FreeSpecContents.
void ToSpec(const Message& message, _tagCmdSpec* out);

}  // namespace printer_model
