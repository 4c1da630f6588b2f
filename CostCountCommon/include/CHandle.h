// Base of every handle. A HANDLE of this layer points at a CHandle.
#pragma once

using HANDLE = void*;

class CHandle {
 public:
  CHandle() = default;
  virtual ~CHandle() = default;
  CHandle(const CHandle&) = delete;
  CHandle& operator=(const CHandle&) = delete;
};
