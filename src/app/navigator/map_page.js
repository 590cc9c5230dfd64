'use strict';
// The navigator's map: one marker that follows the position being played and
// one line, the track so far. The program calls these functions through
// runJavaScript and never waits for them.
var wq = (function () {
  var START = [55.110736, 36.609914];
  var ZOOM = 14;
  var map = null;
  var marker = null;
  var track = null;
  var dropAnimation = true;

  // Leaflet's own marker picture, flat: no shadow under it.
  function defaultIcon() {
    return L.icon({
      iconUrl: 'leaflet/images/marker-icon.png',
      iconRetinaUrl: 'leaflet/images/marker-icon-2x.png',
      iconSize: [25, 41],
      iconAnchor: [12, 41]
    });
  }

  // A marker picture made while the drop animation is on drops in; a drop
  // already under way is left to finish.
  function animateDrop() {
    var element = marker.getElement();
    if (element && dropAnimation) L.DomUtil.addClass(element, 'wq-drop');
  }

  // options: tileUrl, attribution (HTML).
  function initialise(options) {
    if (map) return;
    map = L.map('map', {zoomControl: false, attributionControl: false});
    map.setView(START, ZOOM);
    L.control.zoom({zoomInTitle: 'Приблизить', zoomOutTitle: 'Отдалить'}).addTo(map);
    L.control.attribution({prefix: '<a href="https://leafletjs.com">Leaflet</a>'}).addTo(map);
    L.tileLayer(options.tileUrl, {attribution: options.attribution, maxZoom: 19}).addTo(map);
    marker = L.marker(START, {
      title: 'TMarker',
      interactive: false,
      keyboard: false,
      icon: defaultIcon()
    }).addTo(map);
    animateDrop();
    track = L.polyline([], {color: 'blue', interactive: false}).addTo(map);
  }

  // Centres the map on the point and moves the marker there; from now on the
  // marker no longer drops in.
  function setCenter(latitude, longitude) {
    if (!map) return;
    var point = [latitude, longitude];
    map.setView(point, map.getZoom(), {animate: false});
    dropAnimation = false;
    marker.setLatLng(point);
  }

  // The marker's picture (a data: URL), its anchor at the middle of its foot.
  function setMarkerIcon(url, width, height) {
    if (!marker) return;
    marker.setIcon(L.icon({
      iconUrl: url,
      iconSize: [width, height],
      iconAnchor: [Math.round(width / 2), height]
    }));
    animateDrop();
  }

  function appendPoint(latitude, longitude) {
    if (track) track.addLatLng([latitude, longitude]);
  }

  // What the map shows, for the program's tests.
  function state() {
    if (!map) return {initialised: false};
    var m = marker.getLatLng();
    var c = map.getCenter();
    var element = marker.getElement();
    return {
      initialised: true,
      marker: [m.lat, m.lng],
      center: [c.lat, c.lng],
      zoom: map.getZoom(),
      points: track.getLatLngs().length,
      lineColour: track.options.color,
      icon: element ? element.getAttribute('src') : '',
      title: element ? element.getAttribute('title') : '',
      interactive: element ? L.DomUtil.hasClass(element, 'leaflet-interactive') : false,
      dropping: element ? L.DomUtil.hasClass(element, 'wq-drop') : false,
      background: window.getComputedStyle(map.getContainer()).backgroundColor,
      attribution: map.attributionControl ? map.attributionControl.getContainer().textContent : ''
    };
  }

  return {
    initialise: initialise,
    setCenter: setCenter,
    setMarkerIcon: setMarkerIcon,
    appendPoint: appendPoint,
    state: state
  };
})();

// A point of a GPX track read by the window's "GPX" button.
function draw_line(latitude, longitude) {
  wq.appendPoint(latitude, longitude);
}

// Tells the program that the page has loaded; it initialises the map then.
new QWebChannel(qt.webChannelTransport, function (channel) {
  channel.objects.bridge.pageLoaded();
});
