// The one export macro for functions a plug-in hands out by name; everything else stays hidden.
#pragma once

#define ZARVET_EXPORT extern "C" __attribute__((visibility("default")))
