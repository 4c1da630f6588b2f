// The login-item agent as the resident service window sees it: whether this user's agent runs,
// start and stop, and the window's texts. ResidentServiceControl is the real one.
#pragma once

#include <QString>

#include <string>
#include <vector>

class IResidentServiceControl {
 public:
  virtual ~IResidentServiceControl() = default;
  virtual bool serviceIsAlreadyRunning() const = 0;
  // Start and stop answer descriptors the caller watches and closes: each turns readable once the
  // command has taken effect (an agent started has run its program or failed to, an agent
  // stopped has ended). None when there is nothing to wait for.
  // Adds the agent's autostart entry and starts it in a session of its own.
  virtual std::vector<int> startService() = 0;
  // Removes the entry and ends this user's agent run from the staged path.
  virtual std::vector<int> stopService() = 0;
  // The resource text of `id`; empty when the table has none.
  virtual QString GetResourceString(const char* id) const = 0;
};

class ResidentServiceControl final : public IResidentServiceControl {
 public:
  // The staged agent: <main bundle>/Contents/Library/LoginItems/zarvetAgent.app.
  ResidentServiceControl();
  explicit ResidentServiceControl(std::string servicePath);

  bool serviceIsAlreadyRunning() const override;
  std::vector<int> startService() override;
  std::vector<int> stopService() override;
  QString GetResourceString(const char* id) const override;

  const std::string& servicePath() const { return m_servicePath; }
  std::string executablePath() const;

 private:
  std::string m_servicePath;
};
