// Frame-time statistics of a run: per frame the seconds spent on input, simulation, drawing
// and presenting, summed up at exit as count, median, p95, p99, max and the frames over one
// and two 60 Hz frame budgets (16.7 ms, 33.3 ms). "total" is the frame's work (input +
// simulation + draw); "present" is the wait for the display's frame slot and the flip, and
// "interval" the time from one frame's end to the next.
#pragma once

#include <string>
#include <vector>

class FrameStats {
  public:
    struct Sample {
        double input = 0, simulation = 0, draw = 0, present = 0, interval = 0;
        double total() const { return input + simulation + draw; }
    };
    void Add(const Sample& s) { samples_.push_back(s); }
    // Which way frames were drawn ("gpu", "raster", "offscreen") and on what renderer; both
    // go into the summary as "drawing" and "renderer".
    void SetDrawing(std::string path, std::string renderer) {
        drawing_ = std::move(path);
        renderer_ = std::move(renderer);
    }
    size_t count() const { return samples_.size(); }
    // The summary as JSON, times in milliseconds:
    // {"frames":600,"drawing":"raster","renderer":"opengl: llvmpipe
    // ...","total":{"median":0.41,"p95":..,"p99":..,"max":..,"over16_7ms":0,
    //  "over33ms":0},"input":{...},"simulation":{...},"draw":{...},"present":{...},
    //  "interval":{...}}
    std::string SummaryJson() const;
    bool Write(const std::string& path) const;

  private:
    std::vector<Sample> samples_;
    std::string drawing_, renderer_;
};
