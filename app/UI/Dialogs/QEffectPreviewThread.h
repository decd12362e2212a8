#pragma once
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

class Effect;
struct EffectPreviewLayer;

// Computes one live preview of an effect: for each prepared layer, the
// tiles the canvas view shows, on parallel workers, handing every pass's
// finished tiles to the GUI thread. A requested interruption ends the run
// after the tiles in progress.
class QEffectPreviewThread : public QThread {
    Q_OBJECT
public:
    // Called on this thread with a layer and the keys of its finished tiles.
    using TileReceiver = std::function<void(const std::shared_ptr<EffectPreviewLayer>&, const std::vector<int>&)>;

    explicit QEffectPreviewThread(std::shared_ptr<Effect> effect);
    ~QEffectPreviewThread() override;

    // Set before start().
    void setLayers(std::vector<std::shared_ptr<EffectPreviewLayer>> layers) { m_layers = std::move(layers); }
    void setTileReceiver(TileReceiver receiver) { m_receiver = std::move(receiver); }

    const std::shared_ptr<Effect>& effect() const { return m_effect; }
    // Passes that handed tiles over, and those tiles, since start (read
    // once the thread has finished).
    int handOvers() const { return m_handOvers; }
    int tilesHandedOver() const { return m_tiles; }

signals:
    void updateGL();

protected:
    void run() override;

private:
    std::shared_ptr<Effect> m_effect;
    std::vector<std::shared_ptr<EffectPreviewLayer>> m_layers;
    TileReceiver m_receiver;
    int m_handOvers = 0;
    int m_tiles = 0;
};
