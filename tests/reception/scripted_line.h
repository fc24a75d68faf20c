// A receiver line whose reads return exactly the chunks of a script, for the
// byte-level cases the simulated receiver cannot produce on demand (a
// sentence split inside its tag, zero bytes, a line feed without carriage
// return). A step can also act, as a user would, when its read comes. After
// the script every read waits its time-out on the virtual clock and returns
// nothing.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "platform/base/clock.h"
#include "platform/serial/serial_device.h"

class ScriptedLine {
 public:
  struct Failure {};

  ScriptedLine& Read(std::string bytes) {
    m_state->steps.emplace_back(std::move(bytes));
    return *this;
  }
  ScriptedLine& Then(std::function<void()> action) {
    m_state->steps.emplace_back(std::move(action));
    return *this;
  }
  ScriptedLine& Fail() {
    m_state->steps.emplace_back(Failure{});
    return *this;
  }

  std::unique_ptr<platform::SerialDevice> OpenDevice() { return std::make_unique<Device>(m_state); }

  const std::string& Written() const { return m_state->written; }
  int LargestRequest() const { return m_state->largestRequest; }
  bool ScriptDone() const { return m_state->steps.empty(); }

 private:
  using Step = std::variant<std::string, std::function<void()>, Failure>;
  struct State {
    std::deque<Step> steps;
    std::string written;
    int largestRequest = 0;
  };

  class Device : public platform::SerialDevice {
   public:
    explicit Device(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    bool Configure(const DCB&) override { return true; }
    bool Write(const BYTE* data, int n, const COMMTIMEOUTS&) override {
      m_state->written.append(reinterpret_cast<const char*>(data), std::size_t(n));
      return true;
    }
    int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) override {
      if (n > m_state->largestRequest) m_state->largestRequest = n;
      if (m_state->steps.empty()) {
        platform::Clock::Advance(timeouts.ReadTotalTimeoutConstant + timeouts.ReadTotalTimeoutMultiplier * n);
        return 0;
      }
      Step step = std::move(m_state->steps.front());
      m_state->steps.pop_front();
      if (std::holds_alternative<Failure>(step)) return -1;
      if (auto* action = std::get_if<std::function<void()>>(&step)) {
        (*action)();
        return 0;
      }
      std::string& bytes = std::get<std::string>(step);
      if (bytes.size() > std::size_t(n)) {
        m_state->steps.emplace_front(bytes.substr(std::size_t(n)));
        bytes.resize(std::size_t(n));
      }
      bytes.copy(reinterpret_cast<char*>(buffer), bytes.size());
      platform::Clock::Advance(20);
      return int(bytes.size());
    }

   private:
    std::shared_ptr<State> m_state;
  };

  std::shared_ptr<State> m_state = std::make_shared<State>();
};
