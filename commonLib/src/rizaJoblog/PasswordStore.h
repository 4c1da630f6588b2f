// The job-log plug-in's reader (and, for the tests and tools, writer) of the stored printer
// password form of PasswordStoreForm.h. Nothing here logs.
#pragma once

// 0 and a new stored text (free()); -1 for a null text or any failure, nothing handed out.
int Encrypt(const char* clear, char** stored);
// 0 and a new NUL-terminated clear text in a zero-filled block (free() after wiping it); -1 for a
// null text or any failure, nothing handed out.
int Decrypt(const char* stored, char** clear);
// The password decoder the job-log exports install: Decrypt.
int decodePassword(const char* stored, char** clear);
