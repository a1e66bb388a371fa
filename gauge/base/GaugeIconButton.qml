import Brimla.Uix

// The glyph button of a gauge's floating option bar: an IconButton that fades out completely
// (faded_alpha 0.0; the plain icon button keeps 0.1 of its alpha).
IconButton {
    faded_alpha: 0.0
}
