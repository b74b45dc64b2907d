// Frame statistics.
#include "platform/core/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {
// The value at quantile q by the nearest-rank method; 0 for no samples.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

std::string Ms(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", seconds * 1000.0);
    return buf;
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string Summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    long over16 =
        std::count_if(values.begin(), values.end(), [](double v) { return v > 1.0 / 60.0; });
    long over33 =
        std::count_if(values.begin(), values.end(), [](double v) { return v > 2.0 / 60.0; });
    return "{\"median\":" + Ms(Quantile(values, 0.5)) + ",\"p95\":" + Ms(Quantile(values, 0.95)) +
           ",\"p99\":" + Ms(Quantile(values, 0.99)) +
           ",\"max\":" + Ms(values.empty() ? 0 : values.back()) +
           ",\"over16_7ms\":" + std::to_string(over16) + ",\"over33ms\":" + std::to_string(over33) +
           "}";
}
}  // namespace

std::string FrameStats::SummaryJson() const {
    auto column = [&](double Sample::*field) {
        std::vector<double> v;
        v.reserve(samples_.size());
        for (auto& s : samples_) v.push_back(s.*field);
        return Summary(std::move(v));
    };
    std::vector<double> totals;
    totals.reserve(samples_.size());
    for (auto& s : samples_) totals.push_back(s.total());
    return "{\"frames\":" + std::to_string(samples_.size()) + ",\"drawing\":" + Quoted(drawing_) +
           ",\"renderer\":" + Quoted(renderer_) +
           // The first frame's work apart: a hitch there (the stage's start-up) is one frame
           // the quantiles hide.
           ",\"first\":" + Ms(samples_.empty() ? 0 : samples_.front().total()) +
           ",\"total\":" + Summary(std::move(totals)) + ",\"input\":" + column(&Sample::input) +
           ",\"simulation\":" + column(&Sample::simulation) + ",\"draw\":" + column(&Sample::draw) +
           ",\"present\":" + column(&Sample::present) +
           ",\"interval\":" + column(&Sample::interval) + "}\n";
}

bool FrameStats::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << SummaryJson();
    return static_cast<bool>(out);
}
