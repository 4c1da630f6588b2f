// The one setting of the ZEPH namespace URIs: the library, the transports, the printer simulator
// and the media plug-in all bind the same prefixes to the same URIs.
#pragma once

// Host part of both namespace URIs. Change it here only.
#define ZEPH_NAMESPACE_HOST "http://www.quorix.example"

// Common namespace, bound to the prefix "zeph".
constexpr const char* kZephCommonPrefix = "zeph";
constexpr const char* kZephCommonNamespaceUri = ZEPH_NAMESPACE_HOST "/ns/cmd/2008/07/common/";

// Vendor namespace, bound to the prefix "vcn"; the library passes it with every command.
constexpr const char* kZephVendorPrefix = "vcn";
constexpr const char* kZephVendorNamespaceUri = ZEPH_NAMESPACE_HOST "/ns/cmd/2008/07/quorix/";
