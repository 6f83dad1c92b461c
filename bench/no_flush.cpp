// Preloaded into the composer by compose_bench (LD_PRELOAD) to time --output without the
// flushes to disk: fsync does nothing, so the difference to the normal run is their cost.
extern "C" int fsync(int) {
    return 0;
}
