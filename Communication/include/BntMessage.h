// The background-task messages: the message, its tables and the texts read from a command.
#pragma once

#include "BntMessageTypes.h"
#include "CBntCommandValue.h"
#include "CBntMessage.h"
#include "CBntMessageDictionary.h"
