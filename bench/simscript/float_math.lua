local x = 0.0
local y = 1.0
for i = 1, 2000000 - 1 do
  x = x * 0.999 + y / i
  y = y * 1.0000001
end
print(math.floor(x * 1000000))
