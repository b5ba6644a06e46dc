#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using Samples = std::vector<double>;

Samples Silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kSoundRate), 0.0);
}

// A soft bell: a sine with a little octave and twelfth, a 4 ms attack and an
// exponential decay, mixed into `out` from `start` seconds on.
void Bell(Samples& out, double start, double frequency, double decay, double amplitude) {
    const size_t first = static_cast<size_t>(start * kSoundRate);
    for (size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / kSoundRate;
        const double attack = std::min(1.0, t / 0.004);
        const double w = 2 * M_PI * frequency * t;
        const double tone = std::sin(w) + 0.25 * std::sin(2 * w) * std::exp(-t * 8) + 0.08 * std::sin(3 * w);
        out[i] += amplitude * attack * std::exp(-t / decay) * tone;
    }
}

// A sine whose pitch glides exponentially from `from` to `to` over `length` seconds.
void Glide(Samples& out, double start, double length, double from, double to, double amplitude) {
    const size_t first = static_cast<size_t>(start * kSoundRate);
    double phase = 0;
    for (size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / kSoundRate;
        if (t > length)
            break;
        const double f = from * std::pow(to / from, t / length);
        phase += 2 * M_PI * f / kSoundRate;
        const double envelope = std::sin(M_PI * t / length);  // swells in and out
        out[i] += amplitude * envelope * (std::sin(phase) + 0.15 * std::sin(2 * phase));
    }
}

// A sheet of paper turning: a swish of band-limited noise whose brightness follows the
// sweep of the page, with crinkles on the way and a soft flap as it lands.
void PageTurn(Samples& out) {
    std::mt19937 engine(0x50414745);
    auto noise = [&] { return engine() / 2147483648.0 - 1.0; };
    double low = 0, lower = 0, crinkle = 0;
    const double length = static_cast<double>(out.size()) / kSoundRate;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double sweep = t / length;
        // Brighter in the middle of the sweep, when the page moves fastest.
        const double cutoff = 1200 + 4000 * std::sin(M_PI * std::min(1.0, sweep * 1.1));
        const double k = 1 - std::exp(-2 * M_PI * cutoff / kSoundRate);
        const double n = noise();
        low += k * (n - low);
        lower += 0.02 * (low - lower);
        const double band = low - lower;  // drop the rumble below ~70 Hz
        crinkle += 0.002 * (std::fabs(noise()) - crinkle);
        const double texture = 0.75 + 2.5 * std::max(0.0, noise() * noise() * noise()) * (crinkle > 0.49 ? 1 : 0.3);
        const double envelope = std::pow(std::sin(M_PI * std::min(1.0, sweep / 0.85)), 1.5) * (1 - 0.3 * sweep);
        out[i] += 0.9 * band * envelope * texture;
        // The flap: a short muffled thump near the end.
        const double landing = t - 0.78 * length;
        if (landing > 0)
            out[i] +=
                0.35 * std::exp(-landing / 0.025) * std::sin(2 * M_PI * 95 * landing) * std::min(1.0, landing / 0.003);
    }
}

// Scales to a comfortable peak and fades the last 10 ms so no sound ends in a click.
void Finish(Samples& s) {
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    const double gain = peak > 0 ? 0.5 / peak : 0;  // about -6 dB full scale
    const size_t fade = kSoundRate / 100;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= gain;
        const size_t left = s.size() - i;
        if (left < fade)
            s[i] *= static_cast<double>(left) / fade;
    }
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::vector<uint8_t> EncodeWav(const Samples& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kSoundRate);
    Put32(out, kSoundRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (double v : samples) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return out;
}

}  // namespace

const std::vector<std::string>& SoundNames() {
    static const std::vector<std::string> names = {"menu", "page", "minimize", "about", "wakeup", "change"};
    return names;
}

std::vector<uint8_t> SynthesizeSound(const std::string& name) {
    Samples s;
    if (name == "menu") {
        // Two quick rising plinks: something opens.
        s = Silence(0.20);
        Bell(s, 0.0, 1046.5, 0.035, 0.8);
        Bell(s, 0.045, 1568.0, 0.05, 0.7);
    } else if (name == "page") {
        s = Silence(0.42);
        PageTurn(s);
    } else if (name == "minimize") {
        // A falling whistle: the window drops away.
        s = Silence(0.24);
        Glide(s, 0.0, 0.23, 880, 330, 1.0);
    } else if (name == "about") {
        // A calm major arpeggio, C E G C.
        s = Silence(0.95);
        const double notes[] = {523.25, 659.26, 783.99, 1046.5};
        for (int i = 0; i < 4; ++i)
            Bell(s, 0.12 * i, notes[i], 0.22, 0.6);
    } else if (name == "wakeup") {
        // Rising G C E and a bright chord: good morning.
        s = Silence(0.80);
        const double notes[] = {783.99, 1046.5, 1318.5};
        for (int i = 0; i < 3; ++i)
            Bell(s, 0.07 * i, notes[i], 0.09, 0.55);
        for (double f : notes)
            Bell(s, 0.24, f, 0.18, 0.4);
    } else if (name == "change") {
        // A swirl up and a landing chime: someone new takes the stage.
        s = Silence(0.60);
        Glide(s, 0.0, 0.22, 500, 1200, 0.6);
        Bell(s, 0.18, 1174.7, 0.14, 0.6);
        Bell(s, 0.18, 1760.0, 0.10, 0.25);
    } else {
        return {};
    }
    Finish(s);
    return EncodeWav(s);
}
