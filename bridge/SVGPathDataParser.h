// SVG path data ("d" attribute text) read into figures.
#pragma once

#include <string>

#include "bridge/PathGeometry.h"

namespace morvex {

struct PathPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Reads M, L, H, V, C, S and Z (absolute and relative) and calls the four
// drawing operations; other letters and their numbers are skipped.
class SVGPathDataParser {
public:
    explicit SVGPathDataParser(std::wstring pathData) : data_(std::move(pathData)) {}
    virtual ~SVGPathDataParser() = default;

    void Parse();

    virtual void MoveTo(PathPoint p) = 0;
    virtual void LineTo(PathPoint p) = 0;
    virtual void CurveTo(PathPoint c1, PathPoint c2, PathPoint p) = 0;
    virtual void ClosePath() = 0;
    virtual float GetAspectRatio() = 0;

protected:
    const std::wstring& Data() const { return data_; }

private:
    std::wstring data_;
};

}  // namespace morvex

namespace Velmora_ {

// Builds a PathGeometry: every figure filled and ended closed.
class SVGPathDataParserDX : public morvex::SVGPathDataParser {
public:
    explicit SVGPathDataParserDX(std::wstring pathData) : SVGPathDataParser(std::move(pathData)) {}

    void MoveTo(morvex::PathPoint p) override;
    void LineTo(morvex::PathPoint p) override;
    void CurveTo(morvex::PathPoint c1, morvex::PathPoint c2, morvex::PathPoint p) override;
    void ClosePath() override;
    // Bounds width / height; 1 when there are no bounds or no height.
    float GetAspectRatio() override;

    // Ends an open last figure as closed; call after Parse.
    void Finish();

    const PathGeometry& Geometry() const { return geometry_; }
    int FiguresBegun() const { return figuresBegun_; }
    int FiguresEnded() const { return figuresEnded_; }

private:
    PathGeometry geometry_;
    morvex::PathPoint last_{};
    bool figureOpen_ = false;
    int figuresBegun_ = 0;
    int figuresEnded_ = 0;
};

// Parses and finishes path data in one step.
PathGeometry ParsePathData(const std::wstring& pathData);

}  // namespace Velmora_
