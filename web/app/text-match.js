// How the page compares what a reader types with names and text: without
// regard to letter case, as search does, and in one Unicode form, so that
// Hangul stored as separate jamo (names made on some systems) matches the
// same syllables typed whole.

export const matchKey = (text) => text.normalize("NFC").toLowerCase();
