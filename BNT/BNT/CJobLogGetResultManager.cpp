/*
 * Keeps one entry per requested printer and moves it from waiting to unsent when its result is
 * set, and to sent when the session takes it for the reply. The methods that change the list hold
 * m_lock for their whole run, so finding an entry and changing its state is one step for other
 * threads.
 */
#include "CJobLogGetResultManager.h"

#include <algorithm>

#include "CBntWakeUp.h"
#include "CCMLibLogger.h"

using Result = CJobLogGetResultManager::CJobLogGetResult;

Result::CJobLogGetResult(const std::string& printerId, int64_t requestTime)
    : m_printerId(printerId), m_requestTime(requestTime) {
  if (printerId.empty()) CMLOG('e', 0, "invalid parameter.");
}

bool Result::SetResult(BNT_MESSAGE_RESULT result) {
  if (m_printerId.empty()) return false;
  m_result = result;
  // Setting a result again after it was sent makes the entry unsent, so it is taken once more.
  m_state = kUnsent;
  return true;
}

bool Result::SetReplied() {
  // A waiting entry has no result yet and cannot be marked sent; marking a sent one again
  // succeeds.
  if (m_printerId.empty() || m_state == kWaiting) return false;
  m_state = kSent;
  return true;
}

CJobLogGetResultManager::List::const_iterator CJobLogGetResultManager::Find(const std::string& printerId) const {
  if (printerId.empty()) return m_results.end();
  return std::find_if(m_results.begin(), m_results.end(),
                      [&](const auto& entry) { return entry->GetPrinterId() == printerId; });
}

bool CJobLogGetResultManager::RegisterResult(const std::string& printerId, int64_t requestTime) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // Refusing duplicates keeps ids unique, so Find's first match is the only one.
  if (printerId.empty() || Find(printerId) != m_results.end()) return false;
  m_results.push_back(std::make_unique<Result>(printerId, requestTime));
  return true;
}

void CJobLogGetResultManager::ClearAllResults() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_results.clear();
}

bool CJobLogGetResultManager::SetResult(const std::string& printerId, BNT_MESSAGE_RESULT result, bool isIpChanged) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto entry = Find(printerId);
  if (entry == m_results.end()) return false;
  (*entry)->SetResult(result);
  (*entry)->SetIsIpChanged(isIpChanged);
  // Comes after both values are stored, so a woken loop finds the complete result.
  CBntWakeUp::Task().Notify();
  return true;
}

bool CJobLogGetResultManager::SetToRepliedFromUnrepliedResult(std::string* printerId, BNT_MESSAGE_RESULT* result,
                                                               bool* last, bool* isIpChanged) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto entry = std::find_if(m_results.begin(), m_results.end(),
                            [](const auto& e) { return e->GetState() == Result::kUnsent; });
  if (entry == m_results.end()) return false;
  (*entry)->SetReplied();
  if (printerId) *printerId = (*entry)->GetPrinterId();
  if (result) *result = (*entry)->GetResult();
  if (isIpChanged) *isIpChanged = (*entry)->IsIpChanged();
  // Locks again, which the recursive mutex allows. This entry already counts as sent, but a
  // waiting one still gives false: with two sent and one waiting, *last is false.
  if (last) *last = IsReplyCompleted();
  return true;
}

bool CJobLogGetResultManager::IsReplyCompleted() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // True for an empty list as well.
  return std::all_of(m_results.begin(), m_results.end(), [](const auto& e) { return e->GetState() == Result::kSent; });
}

bool CJobLogGetResultManager::GetResult(const std::string& printerId, BNT_MESSAGE_RESULT* result) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto entry = Find(printerId);
  if (entry == m_results.end()) return false;
  // For a printer still waiting this is BNT_MESSAGE_RESULT_UNEXECUTE, and the call still returns
  // true.
  if (result) *result = (*entry)->GetResult();
  return true;
}

// The pointer belongs to the list and is valid only until ClearAllResults.
const Result* CJobLogGetResultManager::GetUnrepliedResult() const {
  for (const auto& e : m_results)
    if (e->GetState() == Result::kUnsent) return e.get();
  return nullptr;
}
