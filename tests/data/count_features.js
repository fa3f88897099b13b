// Counts a GeoJSON file's features, polygons, rings, holes and vertices with
// node's own JSON parser, independently of the library's reader.
"use strict";
const fs = require("fs");

const counts = { features: 0, polygons: 0, rings: 0, holes: 0, vertices: 0 };
function countPolygon(rings) {
    counts.polygons += 1;
    rings.forEach((ring, index) => {
        counts.rings += 1;
        if (index > 0) counts.holes += 1;
        counts.vertices += ring.length;
    });
}
function countGeometry(geometry) {
    if (geometry === null) return;
    switch (geometry.type) {
        case "Polygon": if (geometry.coordinates.length > 0) countPolygon(geometry.coordinates); break;
        case "MultiPolygon": geometry.coordinates.forEach(countPolygon); break;
        case "GeometryCollection": geometry.geometries.forEach(countGeometry); break;
        default: throw new Error("unexpected geometry type " + geometry.type);
    }
}
const document = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
for (const feature of document.features) {
    counts.features += 1;
    countGeometry(feature.geometry);
}
for (const [key, value] of Object.entries(counts)) console.log(key + ": " + value);
