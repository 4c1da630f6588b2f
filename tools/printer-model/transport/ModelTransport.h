// Control interface of the model transport (a stand-in for "molvinverudu.plugin" that answers
// every command from an in-process printer model). Tests bind these with dlsym on the same file
// the library loads; the model object belongs to the test.
#pragma once

#include <vector>

#include "PrinterModel.h"

extern "C" {

// The printer that answers from now on (null: every command fails with transport code 1); the
// command record is cleared.
typedef void (*MODEL_TRANSPORT_USE)(printer_model::PrinterModel* model);
// Every command received since the last MODEL_TRANSPORT_USE, in order.
typedef const std::vector<printer_model::Message>* (*MODEL_TRANSPORT_COMMANDS)();

}  // extern "C"
