// One field definition of a printer's job log (one column of every record), as the job-log
// plug-in hands it out and the job-log database reads it when a record is added.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct tagJoblogField_t {
  char name[64];   // at most 63 characters
  uint32_t order;  // column order given by the printer
  char type[32];
  char unit[32];   // "datetime" (any letter case) marks a time stamp
  uint32_t factor;
  uint32_t meta;
};

}  // extern "C"

static_assert(sizeof(tagJoblogField_t) == 140);
static_assert(offsetof(tagJoblogField_t, order) == 64);
static_assert(offsetof(tagJoblogField_t, type) == 68);
static_assert(offsetof(tagJoblogField_t, unit) == 100);
static_assert(offsetof(tagJoblogField_t, factor) == 132);
static_assert(offsetof(tagJoblogField_t, meta) == 136);
