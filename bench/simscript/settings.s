Settings {
  increment [2]
}
