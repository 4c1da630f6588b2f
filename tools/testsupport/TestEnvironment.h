// Every test process gets a fresh home: HOME, the XDG folders and TMPDIR point into one temporary
// tree that is removed when the process ends, so tests never touch the real home and run in parallel.
#pragma once

#include <string>
#include <vector>

namespace zarvet::test {

// Root of this process's private tree (created before any test runs).
const std::string& Root();

// A new empty folder below Root(), named after `hint`.
std::string MakeDir(const std::string& hint);

// Writes `text` to `path` (creating parents); true on success.
bool WriteFile(const std::string& path, const std::string& text);

// Whole content of `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Files below Root() (links not followed) that hold `text`: where a secret must never be written.
std::vector<std::string> FilesHolding(const std::string& text);

// Sets up the private tree and the environment; called once by the test main.
void InstallEnvironment();

}  // namespace zarvet::test
