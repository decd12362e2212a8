// Helpers of the pixel command tests: painting and reading pixels, a
// command followed by the edit its tool makes afterwards, undo footprints.
#pragma once
#include "Command.h"
#include "PixelUndoData.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Layer;

namespace pixeltest {

using RGBA = std::array<uint8_t, 4>;

// Fills x <= px < x + w, y <= py < y + h with one colour (tiles created).
void paint(Layer& layer, int x, int y, int w, int h, RGBA colour);
// The pixel, transparent black where the layer has no tile.
RGBA pixel(const Layer& layer, int x, int y);
// Pixels of the rectangle whose value is the given one.
int count(const Layer& layer, int x, int y, int w, int h, RGBA colour);
int countAlpha(const Layer& layer, int x, int y, int w, int h, bool opaque);

// A command whose exec is followed by an edit, as the brush tool merges its
// stroke after running the stroke command; undo and redo are the inner
// command's.
class ThenEdit : public Command {
public:
    ThenEdit(std::shared_ptr<Command> inner, std::function<void()> edit)
        : m_inner(std::move(inner)), m_edit(std::move(edit)) {}
    void exec() override {
        m_inner->exec();
        m_edit();
    }
    void undo() override { m_inner->undo(); }
    void redo() override { m_inner->redo(); }
    void name(std::string& text) override { m_inner->name(text); }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}
    Command& inner() { return *m_inner; }

private:
    std::shared_ptr<Command> m_inner;
    std::function<void()> m_edit;
};

// What the command (or the command inside a ThenEdit) keeps for undo.
UndoFootprint footprint(Command& command);

} // namespace pixeltest
