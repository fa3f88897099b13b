// GDAL's GeoJSON reader on the same 36 MB file: every feature and its geometry
// read, as the library's reader does.
#include <benchmark/benchmark.h>

#include "bench_io.h"

#ifdef KESTRELLE_BENCH_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif

namespace {

void ReadWithGdal(benchmark::State& state) {
#ifdef KESTRELLE_BENCH_GDAL
    std::string why;
    // An empty text signals failure, with the reason in why. On success only its size is used
    // below, for the throughput; GDAL reads from the path.
    const std::string& text = bench::RepeatedCountries(why);
    if (text.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Drivers must be registered before GDALOpenEx can find one; doing it here keeps it out of the
    // timing.
    GDALAllRegister();
    const std::string path = bench::RepeatedCountriesPath();
    // A null-terminated list that limits opening to the GeoJSON driver, so no others are probed.
    const char* const drivers[] = {"GeoJSON", nullptr};
    for (auto _ : state) {
        GDALDatasetH dataset =
            GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
        if (dataset == nullptr) {
            state.SkipWithError("GDAL cannot open the file");
            return;
        }
        OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
        std::size_t points = 0;
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            // The geometry is borrowed from the feature, so it must not be used after
            // OGR_F_Destroy. It is null for a feature without one.
            if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
                // Adds the number of direct child geometries, such as a polygon's rings.
                points += static_cast<std::size_t>(OGR_G_GetGeometryCount(geometry));
            }
            OGR_F_Destroy(feature);
        }
        benchmark::DoNotOptimize(points);
        // Also frees the layer, which belongs to the dataset. Closing counts towards the measured
        // time.
        GDALClose(dataset);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
#else
    state.SkipWithError("GDAL not found when configuring: install libgdal-dev and reconfigure");
#endif
}

}  // namespace

BENCHMARK(ReadWithGdal)->Name("ReadGeoJson/gdal/36MB")->Unit(benchmark::kMillisecond);
