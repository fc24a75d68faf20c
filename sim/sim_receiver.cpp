#include "sim/sim_receiver.h"

#include <charconv>
#include <cstdlib>

#include "platform/base/clock.h"
#include "sim/receiver_model.h"
#include "sim/timed_source.h"

namespace sim {

// The clock is read once here, and that instant becomes the model's power-on time.
struct SimReceiver::Impl {
  explicit Impl(const ReceiverOptions& options) : model(options, platform::Clock::Now()) {}
  ReceiverModel model;
};

namespace {

long long Now() { return platform::Clock::Now(); }

// Holds a shared_ptr to the Impl, so a device stays usable after the SimReceiver that opened it is
// gone.
class SimDevice final : public TimedSource {
 public:
  explicit SimDevice(std::shared_ptr<SimReceiver::Impl> receiver) : m_receiver(std::move(receiver)) {
    Model().Attach(Now());
  }

  bool Configure(const DCB& dcb) override {
    if (Failed()) return false;
    // Only the baud rate matters to the model; the other DCB settings have no effect.
    Model().SetPortBaud(dcb.BaudRate);
    return true;
  }

  bool Write(const BYTE* data, int n, const COMMTIMEOUTS&) override {
    if (Failed()) return false;
    Model().Receive(data, n, Now());
    return true;
  }

  // Asked afresh against the clock, so an unplug scheduled for a later time takes effect without
  // any event being raised.
  bool Failed() override { return Model().IsUnplugged(Now()); }

 protected:
  void BeforeRead() override { Model().CatchUp(Now()); }
  long long NextByteUs() override { return Model().NextByteUs(Now()); }
  BYTE TakeByte() override { return Model().TakeByte(); }

 private:
  ReceiverModel& Model() { return m_receiver->model; }
  std::shared_ptr<SimReceiver::Impl> m_receiver;
};

bool ParseDouble(std::string_view text, double& value) {
  // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
  const std::string copy(text);
  char* end = nullptr;
  const double parsed = std::strtod(copy.c_str(), &end);
  // The whole text must be consumed: "12.5x" fails and leaves the value untouched.
  if (copy.empty() || end != copy.c_str() + copy.size()) return false;
  value = parsed;
  return true;
}

template <typename Integer>
bool ParseInteger(std::string_view text, Integer& value) {
  Integer parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

void ApplyOption(ReceiverOptions& options, std::string_view key, std::string_view value) {
  double number = 0;
  if (key == "seed") {
    ParseInteger(value, options.seed);
  } else if (key == "baud") {
    ParseInteger(value, options.baudRate);
  } else if (key == "binary") {
    options.startInBinary = true;
  } else if (key == "ubx") {
    options.ubx = true;
  } else if (key == "sbas") {
    options.sbasOn = true;
  } else if (key == "fault" && value == "silent") {
    options.fault = Fault::Silent;
  } else if (key == "fault" && value == "unplug") {
    options.fault = Fault::Unplugged;
  } else if (key == "unplug" && ParseInteger(value, options.unplugAtMs)) {
    options.fault = Fault::Unplugged;
  } else if (key == "lat" && ParseDouble(value, number) && number >= -90 && number <= 90) {
    options.startLatitude = number;
  } else if (key == "lon" && ParseDouble(value, number) && number >= -180 && number <= 180) {
    options.startLongitude = number;
  } else if (key == "motion") {
    if (value == "standing") options.motion = Motion::Standing;
    if (value == "walking") options.motion = Motion::Walking;
    if (value == "driving") options.motion = Motion::Driving;
  }
}

}  // namespace

// "seed=7,binary" is applied as ("seed", "7") and then ("binary", "").
ReceiverOptions ParseReceiverOptions(std::string_view text) {
  ReceiverOptions options;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t equals = item.find('=');
    ApplyOption(options, item.substr(0, equals),
                equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1));
    // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing and the
    // last item would repeat forever.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return options;
}

SimReceiver::SimReceiver(ReceiverOptions options) : m_impl(std::make_shared<Impl>(options)) {}

SimReceiver::~SimReceiver() = default;

std::unique_ptr<platform::SerialDevice> SimReceiver::OpenDevice() { return OpenTimedDevice(); }

std::unique_ptr<TimedSource> SimReceiver::OpenTimedDevice() { return std::make_unique<SimDevice>(m_impl); }

const std::string& SimReceiver::BytesReceived() const { return m_impl->model.BytesReceived(); }

std::vector<std::string> SimReceiver::CommandsReceived() const { return m_impl->model.Commands(); }

std::uint32_t SimReceiver::ReceiverBaud() const { return m_impl->model.ReceiverBaud(); }

bool SimReceiver::InBinary() const { return m_impl->model.InBinary(); }

void SimReceiver::Unplug() { m_impl->model.Unplug(Now()); }

}  // namespace sim
