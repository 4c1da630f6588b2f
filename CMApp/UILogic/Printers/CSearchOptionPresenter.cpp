/*
 * Carries one community name between the caller's string and a dialog view. The constructor
 * registers the presenter with the view and the destructor withdraws it, so the view must outlive
 * the presenter, and the string must still exist when OK writes to it. An empty string means the
 * default type in both directions.
 */
#include "CSearchOptionPresenter.h"

#include "CLogManager.h"

CSearchOptionPresenter::CSearchOptionPresenter(ISearchOptionDelegate* view, QString* communityName,
                                               uint32_t maxCommunityNameLength,
                                               std::function<void(const QString&)> countUp)
    : m_delegate(view), m_pCommunityName(communityName), m_maxCommunityNameLength(maxCommunityNameLength),
      m_countUp(std::move(countUp)) {
  if (m_delegate) m_delegate->setPresenter(this);
}

CSearchOptionPresenter::~CSearchOptionPresenter() {
  if (m_delegate) m_delegate->setPresenter(nullptr);
  m_pCommunityName = nullptr;
}

void CSearchOptionPresenter::NeedInitialize() {
  if (!m_delegate) return;
  // A null or empty string selects type 0 with a blank field; any other text selects type 1 and is
  // shown.
  if (m_pCommunityName && !m_pCommunityName->isEmpty()) {
    m_delegate->setCommunityNameType(1);
    m_delegate->setCommunityName(*m_pCommunityName);
  } else {
    m_delegate->setCommunityNameType(0);
    m_delegate->setCommunityName("");
  }
  m_delegate->setLimitTextCommunityName(m_maxCommunityNameLength);
}

void CSearchOptionPresenter::NeedUpdateEdtCommunityName() {
  if (m_delegate) m_delegate->UpdateEdtCommunityName(m_delegate->getCommunityNameType() == 1);
}

void CSearchOptionPresenter::NeedUpdateButtonOK() {
  if (!m_delegate) return;
  // OK is disabled only for type 1 with an empty name; type 0 needs no text.
  m_delegate->UpdateButtonOK(m_delegate->getCommunityNameType() != 1 || !m_delegate->getCommunityName().isEmpty());
}

void CSearchOptionPresenter::OnBnClickedOk() {
  if (!m_pCommunityName) {
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 10, 'e', "", "", "m_pCommunityName is NULL.");
    return;
  }
  if (m_delegate && m_delegate->getCommunityNameType() == 1) {
    if (m_countUp) m_countUp("SearchOptionsSnmpSpecified");
    *m_pCommunityName = m_delegate->getCommunityName();
  } else {
    if (m_countUp) m_countUp("SearchOptionsSnmpDefault");
    // Clearing the string makes the next NeedInitialize select type 0 again.
    m_pCommunityName->clear();
  }
}
