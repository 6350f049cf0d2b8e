bench {
  count [0]
  main [() {
    for i = 0 to 200000 {
      self.count = count + Settings.increment;
    }
    return toInt(count);
  }]
}
