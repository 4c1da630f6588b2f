// Platform layer for the inter-process primitives: lock files, the names of shared semaphores,
// FIFOs and wake-up descriptors that break off a blocked FIFO open or read.
#pragma once

#include <sys/types.h>

#include <string>

constexpr unsigned kIpcInfinite = 0xFFFFFFFFu;

// ---- stop requests -----------------------------------------------------------------------------

// A stop request of the process (SIGTERM) bounds every wait of this layer: a FIFO open or read and
// a named-lock wait end at most this long after the request, whatever their own time-out, so a
// peer that never answers cannot hold a stopping process. Waits that begin after the request
// share the same bound, so a last orderly exchange with a healthy peer still runs. (The wait for a
// task the process started keeps its own bound: the stop ends that task, CBnt.h.)
constexpr unsigned kStopGraceMs = 1000;

// Safe to call from a signal handler; later requests keep the first one's time.
void RequestProcessStop();
bool IsProcessStopRequested();
// `timeoutMs` (kIpcInfinite: no limit) cut to what is left of the grace once a stop was requested.
unsigned StopBoundedWaitMs(unsigned timeoutMs);
// Forgets a request: for tests that request stops in their own process.
void ResetProcessStopForTesting();

// ---- names --------------------------------------------------------------------------------------

// Maps a lock or event name one to one onto a single file-name component: "/" becomes "_", and
// "_", "%" and control characters are written as %XX so that no two names meet. Empty for a name
// that is empty or too long for a file name.
std::string EncodeIpcName(const std::string& name);
// The POSIX semaphore name of an event name: "/", the user id and "." before the encoded name,
// since every user's semaphores share one folder; empty when unusable.
std::string SemaphoreNameFor(const std::string& name);
// True when the named semaphore `semaphoreName` (as SemaphoreNameFor gives it) exists and is
// this user's.
bool IsOwnSemaphore(const std::string& semaphoreName);

// ---- lock files ---------------------------------------------------------------------------------

// The folder of this user's lock files and sockets, one for every process of the user:
// $XDG_RUNTIME_DIR/zarvet-locks when $XDG_RUNTIME_DIR is the user's own 0700 folder, else the
// cache folder's zarvet-locks-<uid> (PerUserCacheFolder). Made 0700 and checked to be ours; false
// (logged) when it is taken, never a second folder that would split the locks.
bool GetLockFolder(std::string* folder);
// The lock file of a lock name in GetLockFolder. False with *error set when the name or the
// folder is unusable.
bool LockFilePath(const std::string& name, std::string* path, int* error);

// ---- descriptors --------------------------------------------------------------------------------

void CloseDescriptor(int descriptor);
// A second descriptor of the same open file (close-on-exec), or -1.
int DuplicateDescriptor(int descriptor);

// A descriptor that a blocked FIFO open or read polls beside its FIFO. Once signalled it stays
// signalled, so every later open or read fails at once.
int CreateWakeUpDescriptor();
void SignalWakeUp(int descriptor);
bool IsWokenUp(int descriptor);

// ---- FIFOs --------------------------------------------------------------------------------------

// mkfifo with mode 0600; an existing FIFO counts as made. 0, or -1 with *error set.
int MakeFifo(const char* path, int* error);

enum class FifoDirection { kRead, kWrite };
// Opens a FIFO that must be a FIFO owned by this user (checked with lstat, opened with O_NOFOLLOW
// and checked again on the descriptor; otherwise EACCES). A read end opens at once; a write end
// waits, polling every 10 ms, until a reader has the FIFO open. The wait ends with ETIMEDOUT after
// `timeoutMs` (kIpcInfinite: no limit) and with ECANCELED when the wake-up descriptor is signalled
// or the stop grace is over.
// Descriptor (reads non-blocking, writes blocking), or -1 with *error set.
int OpenFifo(const char* path, FifoDirection direction, int wakeUp, unsigned timeoutMs, int* error);

// One read of at most `size` bytes from a read end of OpenFifo. Waits for bytes or the end of
// input (0), for at most `timeoutMs` (ETIMEDOUT), and ends with ECANCELED on a wake-up or at the
// end of the stop grace.
// The end of input is certain when a writer that came after this end opened has left. With
// `writerSeen`, it is also taken when no writer is left after one was seen on this descriptor
// (one that was there when it opened, too); the flag carries that between reads. Without it, a
// writer that was already there may leave and another come in its place.
ssize_t ReadFifo(int descriptor, void* buffer, size_t size, int wakeUp, unsigned timeoutMs,
                 bool* writerSeen, int* error);
// One write; a reader that went away gives -1 with EPIPE (SIGPIPE is ignored, see below).
ssize_t WriteFifo(int descriptor, const void* data, size_t size, int* error);

// Ignores SIGPIPE for the process (once, and only when it still has its default action), so a
// write to a vanished reader fails instead of ending the process.
void IgnoreBrokenPipeSignal();

// ---- threads ------------------------------------------------------------------------------------

// Called first thing in the clean-up of a thread that may have been cancelled. Cancellation
// unwinds the stack without telling AddressSanitizer, whose marks on the frames left behind would
// then be taken for overflows; this clears them below the caller. Nothing in other builds.
void ForgetUnwoundStackFrames();
