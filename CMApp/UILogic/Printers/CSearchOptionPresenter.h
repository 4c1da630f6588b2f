// The search options dialog as model, view and presenter: the view (CSearchOptionCtrl) answers
// ISearchOptionDelegate, the presenter holds the rules, and the model is the caller's string,
// read when the dialog opens and written on OK.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class CSearchOptionPresenter;

class ISearchOptionDelegate {
 public:
  virtual ~ISearchOptionDelegate() = default;
  virtual void setPresenter(CSearchOptionPresenter* presenter) = 0;
  virtual void setCommunityName(const QString& name) = 0;
  virtual QString getCommunityName() const = 0;
  // 0 default, 1 specified.
  virtual void setCommunityNameType(int type) = 0;
  virtual int getCommunityNameType() const = 0;
  virtual void setLimitTextCommunityName(uint32_t limit) = 0;
  virtual void UpdateEdtCommunityName(bool enabled) = 0;
  virtual void UpdateButtonOK(bool enabled) = 0;
};

class CSearchOptionPresenter {
 public:
  CSearchOptionPresenter(ISearchOptionDelegate* view, QString* communityName, uint32_t maxCommunityNameLength,
                         std::function<void(const QString&)> countUp);
  ~CSearchOptionPresenter();
  CSearchOptionPresenter(const CSearchOptionPresenter&) = delete;
  CSearchOptionPresenter& operator=(const CSearchOptionPresenter&) = delete;

  void NeedInitialize();
  void NeedUpdateEdtCommunityName();
  void NeedUpdateButtonOK();
  void OnBnClickedOk();

 private:
  ISearchOptionDelegate* m_delegate;
  QString* m_pCommunityName;
  uint32_t m_maxCommunityNameLength;
  // One use of a named usage counter (the facade's ALM_CountUp).
  std::function<void(const QString&)> m_countUp;
};
